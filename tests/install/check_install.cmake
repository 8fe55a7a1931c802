# Installs the build into a fresh prefix, checks the layout, then builds and
# runs a separate client project against the installed package.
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
    include/zor_ebutil/errors/cJBLogger.h
    include/zor_ebutil/reflection/cJBReflUtil.h
    include/zor_ebutil/bridge/Common/Code/LoadZorLibrary.h
    include/zor_ebutil/bridge/Common/Code/EBUtils.h
    lib/libzor_ebutil.so
    lib/cmake/zor_ebutil/zor_ebutilConfig.cmake
    share/zor_ebutil/zor_ebutil.jar)
  if(NOT EXISTS ${WORK}/prefix/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(GLOB_RECURSE internal ${WORK}/prefix/include/*/detail/* ${WORK}/prefix/include/*report.h)
if(internal)
  message(FATAL_ERROR "internal headers installed: ${internal}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${CLIENT_DIR} -B ${WORK}/client -G Ninja
    -DCMAKE_PREFIX_PATH=${WORK}/prefix -DCMAKE_CXX_COMPILER=${CXX}
  RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "client configure failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/client RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "client build failed")
endif()
execute_process(COMMAND ${WORK}/client/client RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "client run failed")
endif()
