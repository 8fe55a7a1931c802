# Installs the build into a fresh prefix and checks that the install manifest
# names every installed file and nothing else, and that the install-tree
# table of docs/building.md covers every installed file and names nothing
# that is not installed (a path ending in "/" covers the files under it).
#   BUILD_DIR  the build tree to install   WORK  scratch directory
#   DOC        docs/building.md
#   OPTIONAL   table paths a build may leave out (the API reference, made only
#              where Doxygen is found)
#
# The build's cmake_install.cmake runs in this script's scope, so the list it
# writes to install_manifest.txt is read here as it stands at its end
# (CMAKE_INSTALL_MANIFEST_FILES): the other tests that install the same build
# at the same time write that file too.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
set(CMAKE_INSTALL_PREFIX ${prefix})
set(CMAKE_INSTALL_MESSAGE NEVER)
include(${BUILD_DIR}/cmake_install.cmake)

function(fail what)
  message(FATAL_ERROR "${what}")
endfunction()

set(manifest "")
foreach(entry ${CMAKE_INSTALL_MANIFEST_FILES})
  string(FIND "${entry}" "${prefix}/" at)
  if(NOT at EQUAL 0)
    fail("manifest entry outside the prefix: ${entry}")
  endif()
  file(RELATIVE_PATH entry ${prefix} ${entry})
  list(APPEND manifest ${entry})
endforeach()
list(SORT manifest)
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${prefix} ${prefix}/*)
list(SORT installed)

set(unlisted ${installed})
list(REMOVE_ITEM unlisted ${manifest})
set(missing ${manifest})
list(REMOVE_ITEM missing ${installed})
if(unlisted OR missing)
  fail("install manifest and tree differ; installed, not in the manifest: ${unlisted}; in the manifest, not installed: ${missing}")
endif()
# The class-data archive and its record are written by running the installed
# zor-reflect, not copied: they must be in the manifest all the same.
foreach(written zor_ebutil.jsa zor_ebutil.jsa.record)
  if(NOT "share/zor_ebutil/${written}" IN_LIST manifest)
    fail("share/zor_ebutil/${written} is not in the manifest: ${manifest}")
  endif()
endforeach()

# The table's rows: from the line "The install tree ..." to the first line after it that
# is not a table row; each path is a `quoted` name in the first column.
file(STRINGS ${DOC} lines)
set(in_table FALSE)
set(documented "")
foreach(line IN LISTS lines)
  if(line MATCHES "^The install tree")
    set(in_table TRUE)
  elseif(in_table AND line MATCHES "^\\|")
    string(REGEX REPLACE "^\\|([^|]*)\\|.*" "\\1" first "${line}")
    if(NOT first MATCHES "^-+$" AND NOT first STREQUAL " path ")
      string(REGEX MATCHALL "`[^`]+`" paths "${first}")
      foreach(path ${paths})
        string(REPLACE "`" "" path "${path}")
        list(APPEND documented ${path})
      endforeach()
    endif()
  elseif(in_table AND documented)
    break()
  endif()
endforeach()
if(NOT documented)
  fail("no install-tree table in ${DOC}")
endif()

set(uncovered ${installed})
foreach(path ${documented})
  set(covers "")
  foreach(file ${installed})
    if(path MATCHES "/$")
      string(FIND "${file}" "${path}" at)
      if(at EQUAL 0)
        list(APPEND covers ${file})
      endif()
    elseif(file STREQUAL path)
      list(APPEND covers ${file})
    endif()
  endforeach()
  if(NOT covers AND NOT path IN_LIST OPTIONAL)
    fail("${DOC} names `${path}`, which is not installed")
  endif()
  list(REMOVE_ITEM uncovered ${covers})
endforeach()
if(uncovered)
  fail("installed, but not in the install-tree table of ${DOC}: ${uncovered}")
endif()
list(LENGTH installed count)
message(STATUS "${count} installed files: the manifest and ${DOC} list each")
