# The Windows build (MinGW-w64, see mingw-w64-x86_64.cmake): JNI headers and
# an import library for jvm.dll without a Windows JDK, the DLL's name and a
# runtime linked into every module.

# JNI headers: the JDK's platform-neutral jni.h with the Windows jni_md.h of
# cmake/windows. jni.h includes "jni_md.h" by the include path, and the
# JDK's own include/ holds no jni_md.h (it sits in include/linux).
find_path(ZOR_JNI_H jni.h PATHS "${JAVA_HOME}/include" "$ENV{JAVA_HOME}/include"
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(JNI_INCLUDE_DIRS ${CMAKE_CURRENT_LIST_DIR}/windows ${ZOR_JNI_H})
set(JNI_FOUND TRUE)

# JNI::JVM: an import library for jvm.dll, made from the invocation functions
# in jvm.def, so that programs that embed a VM link. jvm.dll itself comes
# from the JDK on the machine that runs them.
set(ZOR_JVM_IMPLIB ${CMAKE_CURRENT_BINARY_DIR}/libjvm.dll.a)
add_custom_command(OUTPUT ${ZOR_JVM_IMPLIB}
  COMMAND ${ZOR_DLLTOOL} --input-def ${CMAKE_CURRENT_LIST_DIR}/windows/jvm.def
          --dllname jvm.dll --output-lib ${ZOR_JVM_IMPLIB}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/windows/jvm.def
  COMMENT "Import library for jvm.dll")
add_custom_target(zor_jvm_implib DEPENDS ${ZOR_JVM_IMPLIB})
add_library(zor_jvm INTERFACE)
target_link_libraries(zor_jvm INTERFACE ${ZOR_JVM_IMPLIB})
add_dependencies(zor_jvm zor_jvm_implib)
add_library(JNI::JVM ALIAS zor_jvm)

# The C and C++ runtime and the threads library are linked into each module,
# so the DLL and the programs import only system DLLs.
add_link_options(-static)
