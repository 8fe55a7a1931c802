# Checks the rooms' includes against their direction (rooms.cmake): no room
# includes one above it, so no two rooms include each other, and the rooms'
# includes form no circle, whatever the lists allow. A room's detail/ headers
# are its own, but for base/'s (below every room, where the process state
# lives).
#   ROOT  the source tree
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/rooms.cmake)

# The room of a path relative to ROOT: its first folder, "top" for a file of ROOT.
function(room_of relative out)
  string(FIND "${relative}" "/" slash)
  if(slash EQUAL -1)
    set(${out} top PARENT_SCOPE)
  else()
    string(SUBSTRING "${relative}" 0 ${slash} first)
    set(${out} ${first} PARENT_SCOPE)
  endif()
endfunction()

set(problems "")
foreach(room ${rooms})
  file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/${room}/*.h ${ROOT}/${room}/*.cpp)
  foreach(source ${sources})
    get_filename_component(dir ${ROOT}/${source} DIRECTORY)
    file(STRINGS ${ROOT}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
      # As the compiler looks: beside the file first, then from the tree's root.
      if(EXISTS ${dir}/${included})
        set(target ${dir}/${included})
      elseif(EXISTS ${ROOT}/${included})
        set(target ${ROOT}/${included})
      else()
        continue()  # a generated header, or one of the build tree's
      endif()
      cmake_path(NORMAL_PATH target)
      file(RELATIVE_PATH target ${ROOT} ${target})
      room_of(${target} to)
      if(to STREQUAL room)
        continue()
      endif()
      if(NOT to IN_LIST uses_${room})
        list(APPEND uses_${room} ${to})
      endif()
      if(NOT room STREQUAL "tools" AND NOT to IN_LIST below_${room})
        list(JOIN below_${room} ", " allowed)
        list(APPEND problems "${source} includes ${target} (${room}/ may include only: ${allowed})")
      endif()
      if(target MATCHES "/detail/" AND NOT room IN_LIST detail_users_${to})
        list(APPEND problems "${source} includes ${target}, an internal header of ${to}/")
      endif()
    endforeach()
  endforeach()
endforeach()
zor_append_circles(uses includes)
if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "includes against the rooms' direction:\n  ${text}")
endif()
message(STATUS "the rooms' includes go downwards only")
