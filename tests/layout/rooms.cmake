# The rooms of the source tree and the direction of their dependencies, as
# docs/building.md states it: base/ on nothing, errors/ on base/, jni/ on
# errors/ and base/, reflection/, typed/ and bridge/ on those, reflection/ on
# typed/ too (the helper's signatures are typed descriptors). "top" stands for
# the files of the tree's root. Read by check_layering.cmake (the includes)
# and check_calls.cmake (what the compiled units use).

set(below_base "")
set(below_errors base top)
set(below_jni errors base top)
set(below_reflection typed jni errors base top)
set(below_typed jni errors base top)
set(below_bridge jni errors base top)
set(rooms base errors jni reflection typed bridge tools)
# Who may include a room's detail/ headers besides the room itself.
set(detail_users_base errors jni reflection typed bridge tools)

# Appends to the list `problems` (in the caller's scope) each room of `rooms`
# that reaches itself along the variables `<edges>_<room>` (the rooms each one
# depends on); `how` words the dependency ("includes", "uses").
function(zor_append_circles edges how)
  foreach(start ${rooms})
    set(reached "")
    set(frontier ${${edges}_${start}})
    while(frontier)
      list(POP_FRONT frontier next)
      if(next IN_LIST reached)
        continue()
      endif()
      list(APPEND reached ${next})
      list(APPEND frontier ${${edges}_${next}})
    endwhile()
    if(start IN_LIST reached)
      list(JOIN reached ", " through)
      list(APPEND problems "${start}/ reaches itself through the rooms it ${how} (${through})")
    endif()
  endforeach()
  set(problems "${problems}" PARENT_SCOPE)
endfunction()
