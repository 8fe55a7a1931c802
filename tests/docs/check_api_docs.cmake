# The API reference as `./dev docs` makes it: Doxygen over the public headers
# with the project's Doxyfile, in which any warning (an undocumented public
# name among them) fails the run; and every public header has its page.
#   DOXYGEN  doxygen   DOXYFILE  the configured Doxyfile   WORK  scratch directory
#   HEADERS  the public headers, relative to the source tree
#   SOURCE_DIR  the source tree
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/Doxyfile "@INCLUDE = ${DOXYFILE}\nOUTPUT_DIRECTORY = ${WORK}\n")
execute_process(COMMAND ${DOXYGEN} ${WORK}/Doxyfile
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc OR err MATCHES "warning|error" OR out MATCHES "warning|error")
  message(FATAL_ERROR "Doxygen failed (${rc}):\n${err}${out}")
endif()
# A header without a \file comment gets no page, and its free functions and
# macros are left out of the reference without a warning.
# Doxygen names a header's page after it, "_" doubled and "." as "_8"
# (cJBJNI_8h.html), with its directories in front when two names meet.
foreach(header ${HEADERS})
  get_filename_component(name ${header} NAME)
  string(REPLACE "_" "__" page "${name}")
  string(REPLACE "." "_8" page "${page}")
  file(GLOB pages ${WORK}/html/${page}.html ${WORK}/html/*_2${page}.html)
  if(NOT pages)
    message(FATAL_ERROR "${header} has no page in the API reference (no \\file comment?)")
  endif()
endforeach()
# The main page is the README's guide, and each page of docs/ is a page of
# the reference that it links to and the tree lists.
file(READ ${WORK}/html/index.html index)
if(NOT index MATCHES "Native code loaded by Java")
  message(FATAL_ERROR "the main page is not the README's guide")
endif()
file(READ ${WORK}/html/navtreedata.js tree)
file(GLOB guide_pages ${SOURCE_DIR}/docs/*.md)
foreach(page ${guide_pages})
  get_filename_component(name ${page} NAME_WE)
  string(REPLACE "-" "_" name "${name}")
  if(NOT EXISTS ${WORK}/html/md_docs_${name}.html)
    message(FATAL_ERROR "docs/${name}.md has no page in the reference")
  endif()
  if(NOT tree MATCHES "md_docs_${name}.html")
    message(FATAL_ERROR "docs/${name}.md is not in the navigation tree")
  endif()
endforeach()
if(NOT index MATCHES "md_docs_cpp.html")
  message(FATAL_ERROR "the main page does not link to the page of docs/cpp.md")
endif()
# Every typed handle lists the members it has from cJBMemberHandle.
foreach(handle cJBField cJBStaticField cJBConstructor)
  file(READ ${WORK}/html/class${handle}-members.html members)
  foreach(member name descriptor id)
    if(NOT members MATCHES "cJBMemberHandle.html#[0-9a-f]+\">${member}<")
      message(FATAL_ERROR "${handle} does not list ${member}() as documented")
    endif()
  endforeach()
endforeach()
list(LENGTH HEADERS count)
message(STATUS "API reference: ${count} headers, no warning")
