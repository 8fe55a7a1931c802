# The names, demangled, that the library may export: its public classes with
# their type information and virtual tables (with the thunks and the
# construction tables of a class with a virtual base and two polymorphic
# bases, such as cJBExceptJNIFailureStd), its C functions and the JNI native
# method. __odr_asan.<name>: the address sanitizer's marker beside each
# exported global.
set(allowed "^(cJB|typeinfo (name )?for cJB|vtable for cJB|VTT for cJB|virtual thunk to cJB|non-virtual thunk to cJB|construction vtable for cJB|ZOR_EBUTIL_|Java_com_zor_javazor_|__odr_asan\\._ZN[0-9]+cJB)")

# Fails on each exported name of the list `names` outside that set, and
# unless cJBJNI::GetVersion is exported and reportError is not.
function(zor_check_exported_names names)
  set(unexpected "")
  foreach(name ${names})
    if(name AND NOT name MATCHES "${allowed}")
      string(APPEND unexpected "  ${name}\n")
    endif()
  endforeach()
  if(unexpected)
    message(FATAL_ERROR "unexpected exported symbols:\n${unexpected}")
  endif()
  set(found_version FALSE)
  foreach(name ${names})
    if(name MATCHES "^cJBJNI::GetVersion\\(")
      set(found_version TRUE)
    elseif(name MATCHES "reportError")
      message(FATAL_ERROR "reportError is exported")
    endif()
  endforeach()
  if(NOT found_version)
    message(FATAL_ERROR "cJBJNI::GetVersion is not exported")
  endif()
endfunction()
