# The API reference as `./dev docs` makes it: Doxygen over the public headers
# with the project's Doxyfile, in which any warning (an undocumented public
# name among them) fails the run; and every public header has its page.
#   DOXYGEN  doxygen   DOXYFILE  the configured Doxyfile   WORK  scratch directory
#   HEADERS  the public headers, relative to the source tree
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
list(LENGTH HEADERS count)
message(STATUS "API reference: ${count} headers, no warning")
