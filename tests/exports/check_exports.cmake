# Fails when the library exports a symbol outside its public classes and C
# functions (everything else must stay hidden).
execute_process(COMMAND ${NM} -D --defined-only -C ${LIBRARY}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${symbols}")
# __odr_asan.<name>: the address sanitizer's marker beside each exported global.
set(allowed "^(cJB|typeinfo (name )?for cJB|vtable for cJB|VTT for cJB|virtual thunk to cJB|ZOR_EBUTIL_|Java_com_zor_javazor_|__odr_asan\\._ZN[0-9]+cJB)")
set(unexpected "")
foreach(line ${lines})
  string(REGEX REPLACE "^[0-9a-f]+ [A-Za-z] " "" name "${line}")
  if(name AND NOT name MATCHES "${allowed}")
    string(APPEND unexpected "  ${name}\n")
  endif()
endforeach()
if(unexpected)
  message(FATAL_ERROR "unexpected exported symbols:\n${unexpected}")
endif()
# The wrappers and classes added to the bridge's set are exported too.
foreach(required
    "cJBJNI::GetStringLength" "cJBJNI::PushLocalFrame" "cJBJNI::PopLocalFrame"
    "cJBJNI::CallObjectMethod" "cJBJNI::CallVoidMethodV" "cJBJNI::NewObject"
    "cJBLocalFrame::cJBLocalFrame" "cJBLoggingExceptionHandler::handleException"
    "cJBExcept::getErrorMessage() const")
  string(FIND "${symbols}" "${required}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${required} is not exported")
  endif()
endforeach()
foreach(required "cJBJNI::GetVersion" "reportError")
  string(FIND "${symbols}" "${required}(" at)
  if(required STREQUAL "reportError")
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "reportError is exported")
    endif()
  elseif(at EQUAL -1)
    message(FATAL_ERROR "${required} is not exported")
  endif()
endforeach()
