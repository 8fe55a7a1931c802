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
# What the run writes, by name: the archive and its record (named after the
# jar, tools/zor-reflect/class_archive.h). A VM that cannot write an archive
# leaves none, and then nothing is entered; any other file beside the jar is
# not this run's.
foreach(_zor_name zor_ebutil.jsa zor_ebutil.jsa.record)
  set(_zor_file "${_zor_root}/${ZOR_ARCHIVE_JARDIR}/${_zor_name}")
  # The manifest names files without DESTDIR, as file(INSTALL) enters them.
  # (list(FIND): the installation runs without the project's policies.)
  set(_zor_entry "${CMAKE_INSTALL_PREFIX}/${ZOR_ARCHIVE_JARDIR}/${_zor_name}")
  list(FIND CMAKE_INSTALL_MANIFEST_FILES "${_zor_entry}" _zor_listed)
  if(EXISTS "${_zor_file}" AND _zor_listed EQUAL -1)
    message(STATUS "Installing: ${_zor_file}")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${_zor_entry}")
  endif()
endforeach()
