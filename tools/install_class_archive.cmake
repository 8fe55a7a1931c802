# Part of the installation (install(CODE) in tools/CMakeLists.txt): runs the
# installed zor-reflect to write the class-data archive beside the installed
# jar, then enters each file that run wrote there into the install manifest,
# as file(INSTALL) does for the files it copies, so that install_manifest.txt
# lists every installed file.
#   ZOR_ARCHIVE_TOOL    cmake           ZOR_ARCHIVE_SCRIPT  write_class_archive.cmake
#   ZOR_ARCHIVE_BINDIR  bin, relative   ZOR_ARCHIVE_JARDIR  the jar's directory, relative
set(_zor_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
execute_process(COMMAND "${ZOR_ARCHIVE_TOOL}"
  "-DZOR_REFLECT=${_zor_root}/${ZOR_ARCHIVE_BINDIR}/zor-reflect"
  -P "${ZOR_ARCHIVE_SCRIPT}")
# What the run writes is named after the jar (zor_ebutil.jsa, ...). A VM that
# cannot write an archive leaves none, and then nothing is entered.
file(GLOB _zor_written LIST_DIRECTORIES false "${_zor_root}/${ZOR_ARCHIVE_JARDIR}/zor_ebutil.*")
foreach(_zor_file ${_zor_written})
  get_filename_component(_zor_name "${_zor_file}" NAME)
  # The manifest names files without DESTDIR, as file(INSTALL) enters them.
  # (list(FIND): the installation runs without the project's policies.)
  set(_zor_entry "${CMAKE_INSTALL_PREFIX}/${ZOR_ARCHIVE_JARDIR}/${_zor_name}")
  list(FIND CMAKE_INSTALL_MANIFEST_FILES "${_zor_entry}" _zor_listed)
  if(NOT _zor_name STREQUAL "zor_ebutil.jar" AND _zor_listed EQUAL -1)
    message(STATUS "Installing: ${_zor_file}")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_zor_entry}")
  endif()
endforeach()
