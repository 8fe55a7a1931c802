# Installs the build into a fresh prefix, checks the layout, then configures,
# builds and tests separate client projects against the installed package,
# with JAVA_HOME set to a JDK without AWT (as the headless JDK packages are).
#   BUILD_DIR  the build tree to install      WORK  scratch directory
#   JDK        the JDK to copy                CXX   the C++ compiler
#   CLIENTS    client project directories; a relative one names a directory of
#              the installed prefix (share/zor_ebutil/examples/...)
cmake_policy(SET CMP0009 NEW)  # the JDK copy is links: do not follow them
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK}/prefix
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(rc)
  message(FATAL_ERROR "install failed")
endif()
foreach(f
    include/zor_ebutil/zor_ebutil.h
    include/zor_ebutil/zor_ebutil_export.h
    include/zor_ebutil/jni/cJBJNI.h
    include/zor_ebutil/errors/cJBExcept.h
    include/zor_ebutil/errors/cJBLoggingExceptionHandler.h
    include/zor_ebutil/errors/cJBLogger.h
    include/zor_ebutil/reflection/cJBReflUtil.h
    include/zor_ebutil/bridge/Common/Code/LoadZorLibrary.h
    include/zor_ebutil/bridge/Common/Code/EBUtils.h
    lib/libzor_ebutil.so
    lib/cmake/zor_ebutil/zor_ebutilConfig.cmake
    share/zor_ebutil/zor_ebutil.jar
    share/zor_ebutil/examples/embed_vm/CMakeLists.txt
    share/zor_ebutil/examples/native_library/CMakeLists.txt)
  if(NOT EXISTS ${WORK}/prefix/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(GLOB_RECURSE internal ${WORK}/prefix/include/*/detail/* ${WORK}/prefix/include/*report.h)
if(internal)
  message(FATAL_ERROR "internal headers installed: ${internal}")
endif()

# The headless JDK: the build's JDK as a tree of links, without libjawt.so.
set(jdk ${WORK}/jdk-headless)
execute_process(COMMAND cp -rs ${JDK} ${jdk} RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "cannot copy the JDK ${JDK}")
endif()
file(GLOB_RECURSE jawt ${jdk}/*libjawt.so)
if(jawt)
  file(REMOVE ${jawt})
endif()
file(GLOB_RECURSE jawt ${jdk}/*libjawt.so)
if(jawt OR NOT EXISTS ${jdk}/include/jni.h)
  message(FATAL_ERROR "the headless JDK copy is not as meant: ${jdk}")
endif()

foreach(client ${CLIENTS})
  if(NOT IS_ABSOLUTE ${client})
    set(client ${WORK}/prefix/${client})
  endif()
  get_filename_component(name ${client} NAME)
  set(bin ${WORK}/build-${name})
  message(STATUS "client ${name}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env JAVA_HOME=${jdk}
      ${CMAKE_COMMAND} -S ${client} -B ${bin} -G Ninja
      -DCMAKE_PREFIX_PATH=${WORK}/prefix -DCMAKE_CXX_COMPILER=${CXX}
      "-DCMAKE_CXX_FLAGS=-Wall -Wextra -Werror"
    RESULT_VARIABLE rc)
  if(rc)
    message(FATAL_ERROR "${name}: configure failed")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${bin} RESULT_VARIABLE rc)
  if(rc)
    message(FATAL_ERROR "${name}: build failed")
  endif()
  execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --output-on-failure --no-tests=error
    WORKING_DIRECTORY ${bin} RESULT_VARIABLE rc)
  if(rc)
    message(FATAL_ERROR "${name}: run failed")
  endif()
endforeach()
