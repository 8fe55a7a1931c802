# Checks what the rooms' compiled units call of each other: a unit may use a
# function or object that another room's unit defines only if that room is
# one it may depend on (rooms.cmake), and the rooms so
# used form no circle. A room that needs something of a room above at run
# time has it bound into base/ as the library is loaded, which names nothing
# of the room above.
#   NM       the nm of the toolchain
#   OBJECTS  the library's object files, separated by "|"
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/rooms.cmake)

string(REPLACE "|" ";" objects "${OBJECTS}")
set(used_rooms "")
foreach(object ${objects})
  # An object is named after its source: .../zor_ebutil.dir/<room>/...cpp.o
  string(REGEX MATCH "zor_ebutil\\.dir/([^/]+)/" matched "${object}")
  if(NOT matched)
    message(FATAL_ERROR "no room in the object's path: ${object}")
  endif()
  set(room ${CMAKE_MATCH_1})
  execute_process(COMMAND ${NM} -P ${object} OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "nm failed on ${object}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line ${lines})
    # "<name> <type> [<value> <size>]": strong definitions and undefined uses.
    if(line MATCHES "^([^ ]+) ([TDBR]) ")
      set(name ${CMAKE_MATCH_1})
      string(MAKE_C_IDENTIFIER "${name}" key)
      if(DEFINED defined_${key} AND NOT defined_${key} STREQUAL room)
        set(defined_${key} "")  # defined in two rooms: no room's own
      else()
        set(defined_${key} ${room})
      endif()
    elseif(line MATCHES "^([^ ]+) U")
      list(APPEND undefined_${room} ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(NOT room IN_LIST used_rooms)
    list(APPEND used_rooms ${room})
  endif()
endforeach()

set(problems "")
foreach(room ${used_rooms})
  set(calls_${room} "")
  if(NOT DEFINED undefined_${room})
    continue()
  endif()
  list(REMOVE_DUPLICATES undefined_${room})
  foreach(name ${undefined_${room}})
    string(MAKE_C_IDENTIFIER "${name}" key)
    set(to "${defined_${key}}")
    if(NOT to OR to STREQUAL room)
      continue()
    endif()
    if(NOT to IN_LIST calls_${room})
      list(APPEND calls_${room} ${to})
    endif()
    if(NOT to IN_LIST below_${room})
      list(JOIN below_${room} ", " allowed)
      list(APPEND problems "${room}/ uses ${name}, defined in ${to}/ (${room}/ may use only: ${allowed})")
    endif()
  endforeach()
endforeach()
zor_append_circles(calls uses)
if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "uses against the rooms' direction:\n  ${text}")
endif()
message(STATUS "the rooms' units use downwards only")
