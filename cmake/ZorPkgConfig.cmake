# pkg-config files of the installed library: zor_ebutil.pc for code loaded by
# Java, zor_ebutil-jvm.pc for programs that start their own VM. Both are
# relocatable (the prefix is taken from the file's own directory); the JDK's
# paths are those of the JDK found by the build. Not on Windows, where the
# build has no JDK of its own to name.
if(WIN32)
  return()
endif()
set(ZOR_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH ZOR_PC_TO_PREFIX /${ZOR_INSTALL_PKGCONFIGDIR} /)
string(REGEX REPLACE "/$" "" ZOR_PC_TO_PREFIX "${ZOR_PC_TO_PREFIX}")
get_filename_component(ZOR_PC_JAVA_HOME "${JAVA_INCLUDE_PATH}" DIRECTORY)
# jni.h's directory and jni_md.h's, each once, in that order.
set(_zor_jni_dirs ${JAVA_INCLUDE_PATH} ${JAVA_INCLUDE_PATH2})
list(REMOVE_DUPLICATES _zor_jni_dirs)
set(ZOR_PC_JNI_CFLAGS "")
foreach(_dir ${_zor_jni_dirs})
  string(APPEND ZOR_PC_JNI_CFLAGS " -I${_dir}")
endforeach()
string(REPLACE "${ZOR_PC_JAVA_HOME}" "\${javahome}" ZOR_PC_JNI_CFLAGS "${ZOR_PC_JNI_CFLAGS}")
get_filename_component(ZOR_PC_JVM_LIBDIR "${JAVA_JVM_LIBRARY}" DIRECTORY)
string(REPLACE "${ZOR_PC_JAVA_HOME}" "\${javahome}" ZOR_PC_JVM_LIBDIR "${ZOR_PC_JVM_LIBDIR}")
foreach(_pc zor_ebutil zor_ebutil-jvm)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${_pc}.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${_pc}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${_pc}.pc DESTINATION ${ZOR_INSTALL_PKGCONFIGDIR})
endforeach()
