# Checks a Windows module's export and import tables, read with objdump -p:
# the DLL exports only its public classes, C functions and the JNI native
# method (those two undecorated), and every module imports only system DLLs
# (the C++ runtime is linked in, not a DLL to ship beside it).
#   cmake -DOBJDUMP=... -DCXXFILT=... -DMODULE=... [-DLIBRARY=ON]
#         [-DALSO_ALLOWED=dll;...] -P check_pe.cmake
execute_process(COMMAND ${OBJDUMP} -p ${MODULE} OUTPUT_VARIABLE table RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "objdump failed on ${MODULE}")
endif()
string(REPLACE "\n" ";" lines "${table}")

# Imports: "DLL Name: X" for each imported DLL.
set(system_dlls "^(KERNEL32|ADVAPI32|msvcrt|ucrtbase|api-ms-win-crt-[a-z0-9-]+)\\.dll$")
set(imports "")
foreach(line ${lines})
  if(line MATCHES "DLL Name: (.+)$")
    string(STRIP "${CMAKE_MATCH_1}" dll)
    list(APPEND imports ${dll})
    list(FIND ALSO_ALLOWED ${dll} also)
    if(NOT dll MATCHES "${system_dlls}" AND also EQUAL -1)
      message(FATAL_ERROR "${MODULE} imports ${dll}, which is no system DLL")
    endif()
  endif()
endforeach()
if(NOT imports)
  message(FATAL_ERROR "no import table read from ${MODULE}")
endif()
message(STATUS "imports: ${imports}")
if(NOT LIBRARY)
  return()
endif()

# Exports: the "[Ordinal/Name Pointer] Table" lists "[ n] name".
set(names "")
set(in_table FALSE)
foreach(line ${lines})
  if(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
    set(in_table TRUE)
  elseif(in_table AND line MATCHES "^[ \t]*\\[ *[0-9]+\\] (.+)$")
    list(APPEND names "${CMAKE_MATCH_1}")
  elseif(in_table)
    set(in_table FALSE)
  endif()
endforeach()
list(LENGTH names count)
if(count EQUAL 0)
  message(FATAL_ERROR "no export table read from ${MODULE}")
endif()
string(REPLACE ";" "\n" mangled "${names}")
get_filename_component(module_name ${MODULE} NAME)
set(names_file ${CMAKE_CURRENT_BINARY_DIR}/${module_name}.exports)
file(WRITE ${names_file} "${mangled}\n")
execute_process(COMMAND ${CXXFILT} INPUT_FILE ${names_file}
  OUTPUT_VARIABLE demangled RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "c++filt failed")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/../exports/allowed_exports.cmake)
string(REPLACE "\n" ";" symbols "${demangled}")
zor_check_exported_names("${symbols}")
foreach(required
    Java_com_zor_javazor_EBUtilities_nativeQueryZORLibraryLocation
    ZOR_EBUTIL_GetZORBinDir ZOR_EBUTIL_GetEnv ZOR_EBUTIL_GetEnvBridgeDebug)
  # Undecorated: the name itself, no @<bytes> or leading underscore.
  list(FIND names ${required} at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${required} is not exported under its plain name")
  endif()
endforeach()
message(STATUS "${count} exports")
