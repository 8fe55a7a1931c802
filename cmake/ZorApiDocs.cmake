# The HTML API reference of the public headers (ZOR_EBUTIL_PUBLIC_HEADERS but
# those of detail/ folders),
# made by Doxygen and installed under share/doc/zor_ebutil/html. Doxyfile
# fails on any warning (an undocumented public name among them): `./dev docs`
# and the `docs` test run it as it is. The build's own run, which makes what
# is installed, prints the warnings but does not fail for them, so that an
# undocumented addition fails one test and not every test's build.
find_package(Doxygen QUIET)
include(CMakeDependentOption)
cmake_dependent_option(ZOR_EBUTIL_DOCS "Build and install the API reference (Doxygen)" ON
  "DOXYGEN_FOUND;NOT CMAKE_CROSSCOMPILING" OFF)
if(NOT ZOR_EBUTIL_DOCS)
  return()
endif()
set(ZOR_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/zor_ebutil)
set(ZOR_DOCS_DIR ${CMAKE_CURRENT_BINARY_DIR}/api)
set(ZOR_DOCS_OUTPUT ${ZOR_DOCS_DIR})
set(ZOR_DOCS_INPUT "")
set(_zor_docs_depends "")
# The installed headers but those of detail/ folders, internals that public
# templates need.
set(ZOR_EBUTIL_DOCUMENTED_HEADERS ${ZOR_EBUTIL_PUBLIC_HEADERS})
list(FILTER ZOR_EBUTIL_DOCUMENTED_HEADERS EXCLUDE REGEX "(^|/)detail/")
foreach(_header ${ZOR_EBUTIL_DOCUMENTED_HEADERS})
  string(APPEND ZOR_DOCS_INPUT " \\\n                         ${PROJECT_SOURCE_DIR}/${_header}")
  list(APPEND _zor_docs_depends ${PROJECT_SOURCE_DIR}/${_header})
endforeach()
# The guide: README.md is the main page, and the docs/*.md it links to are
# its pages (Doxygen turns a link to a Markdown file of its input into a link
# to that page).
file(GLOB ZOR_EBUTIL_GUIDE_PAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md)
set(ZOR_DOCS_MAINPAGE ${PROJECT_SOURCE_DIR}/README.md)
foreach(_page ${ZOR_DOCS_MAINPAGE} ${ZOR_EBUTIL_GUIDE_PAGES})
  string(APPEND ZOR_DOCS_INPUT " \\\n                         ${_page}")
  list(APPEND _zor_docs_depends ${_page})
endforeach()
set(ZOR_DOXYFILE ${ZOR_DOCS_DIR}/Doxyfile)
configure_file(${CMAKE_CURRENT_LIST_DIR}/Doxyfile.in ${ZOR_DOXYFILE} @ONLY)
file(WRITE ${ZOR_DOCS_DIR}/Doxyfile.build "@INCLUDE = ${ZOR_DOXYFILE}\nWARN_AS_ERROR = NO\n")
add_custom_command(OUTPUT ${ZOR_DOCS_DIR}/html/index.html
  COMMAND ${CMAKE_COMMAND} -E remove_directory ${ZOR_DOCS_DIR}/html
  COMMAND Doxygen::doxygen ${ZOR_DOCS_DIR}/Doxyfile.build
  DEPENDS ${_zor_docs_depends} ${ZOR_DOXYFILE}
  WORKING_DIRECTORY ${ZOR_DOCS_DIR}
  COMMENT "API reference (Doxygen)")
add_custom_target(zor_docs ALL DEPENDS ${ZOR_DOCS_DIR}/html/index.html)
install(DIRECTORY ${ZOR_DOCS_DIR}/html DESTINATION ${ZOR_INSTALL_DOCDIR})
