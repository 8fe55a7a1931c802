# Debian packages, made by CPack from the install components (`./dev package`,
# or `cpack` in a build tree):
#   libzor-ebutil6     runtime: the shared library and the helper jar; its
#                      maintainer scripts bring the loader's cache up to date
#   libzor-ebutil-dev  dev: headers, CMake and pkg-config files, examples and
#                      the API reference
#   zor-reflect        tool: zor-reflect; its maintainer scripts write the
#                      class-data archive beside the installed jar and remove it
# The class_archive component (the archive a plain installation writes) is
# left out: an archive serves only the jar path it was written with, and
# CPack stages the files elsewhere.
if(WIN32)
  return()
endif()

# The project, not a person: the project has stated no address of its own
# yet, and .invalid (RFC 2606) reaches no one by mistake. A distributor sets
# their own. A tree configured before holds the former default under the
# former help text; that entry is taken as unset (a value given with -D has
# CMake's help text).
get_property(_zor_help CACHE ZOR_EBUTIL_PACKAGE_MAINTAINER PROPERTY HELPSTRING)
if(_zor_help STREQUAL "Maintainer field of the Debian packages")
  unset(ZOR_EBUTIL_PACKAGE_MAINTAINER CACHE)
endif()
set(ZOR_EBUTIL_PACKAGE_MAINTAINER "zor_ebutil developers <zor_ebutil@packages.invalid>"
  CACHE STRING "The Debian packages' Maintainer field, \"Name <address>\"")
set(ZOR_DEB_RELEASE 1)
set(ZOR_DEB_VERSION ${PROJECT_VERSION}-${ZOR_DEB_RELEASE})
set(ZOR_DEB_RUNTIME libzor-ebutil${PROJECT_VERSION_MAJOR})
set(ZOR_DEB_DEV libzor-ebutil-dev)
set(ZOR_DEB_TOOL zor-reflect)
# zor-reflect loads the VM of the JDK the build found, and the library serves
# a VM: a Java 17 runtime. The headers need the JDK's jni.h, at the path the
# pkg-config files name (that of the build's JDK).
set(ZOR_DEB_JAVA_RUNTIME "openjdk-17-jre-headless | java17-runtime-headless")
set(ZOR_DEB_JDK "openjdk-17-jdk-headless")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zor_ebutil)
set(CPACK_PACKAGE_VENDOR "ZOR")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${ZOR_EBUTIL_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL runtime dev tool)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ZOR_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZOR_EBUTIL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The C and C++ runtime's packages, from the binaries' needs (dpkg-shlibdeps),
# for the two packages with binaries: CPack runs `file` on each file of a
# package it scans, and the -dev package's many pages of the API reference
# would take it seconds for nothing.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_TOOL_PACKAGE_SHLIBDEPS ON)
# zor-reflect needs libzor_ebutil.so.6, which is in another of these
# packages: dpkg-shlibdeps finds it in the build tree (the dependency on it is
# the exact version, written below).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${ZOR_DEB_RUNTIME})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "${ZOR_DEB_JAVA_RUNTIME}")
# A shlibs file, so that packages linking the library depend on this one.
# Written here rather than by CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS, which would
# scan every package's files as above.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/debian/shlibs
  "libzor_ebutil ${PROJECT_VERSION_MAJOR} ${ZOR_DEB_RUNTIME} (>= ${PROJECT_VERSION})\n")
# The loader's cache after an installation and a removal, of the root dpkg
# installs into (DPKG_ROOT): CPack's own scripts for a library would run
# ldconfig on this system whatever the root.
set(_zor_runtime_scripts ${CMAKE_CURRENT_BINARY_DIR}/debian/shlibs)
foreach(_pair postinst:configure postrm:remove)
  string(REPLACE ":" ";" _pair ${_pair})
  list(GET _pair 0 ZOR_DEB_LDCONFIG_SCRIPT)
  list(GET _pair 1 ZOR_DEB_LDCONFIG_ACTION)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/ldconfig.in
    ${CMAKE_CURRENT_BINARY_DIR}/debian/runtime/${ZOR_DEB_LDCONFIG_SCRIPT} @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  list(APPEND _zor_runtime_scripts ${CMAKE_CURRENT_BINARY_DIR}/debian/runtime/${ZOR_DEB_LDCONFIG_SCRIPT})
endforeach()
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${_zor_runtime_scripts})
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "JNI utility library of the ZOR Java bridge
Guarded JNI calls (cJBJNI) that turn pending Java exceptions and failed calls
into C++ exceptions, reflection queries (cJBReflUtil) answered by the
library's Java helper classes, and the lookup of the ZOR product's bin
directory. This package holds the shared library and the helper jar.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME ${ZOR_DEB_DEV})
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "${ZOR_DEB_RUNTIME} (= ${ZOR_DEB_VERSION}), ${ZOR_DEB_JDK}")
set(CPACK_COMPONENT_DEV_DESCRIPTION "JNI utility library of the ZOR Java bridge (development files)
Headers, the CMake package (zor_ebutil::zor_ebutil), the pkg-config files
zor_ebutil and zor_ebutil-jvm, two example client projects and the HTML API
reference of zor_ebutil.")

set(CPACK_DEBIAN_TOOL_PACKAGE_NAME ${ZOR_DEB_TOOL})
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_TOOL_PACKAGE_DEPENDS "${ZOR_DEB_RUNTIME} (= ${ZOR_DEB_VERSION}), ${ZOR_DEB_JAVA_RUNTIME}")
set(CPACK_COMPONENT_TOOL_DESCRIPTION "JNI names and descriptors of Java APIs, from the command line
zor-reflect answers questions about Java classes (method and constructor
signatures, field types, members) as plain
text or JSON, one at a time or in batches, without running the code of the
classes it is asked about. Installing it writes a class-data archive of its
helper classes beside the library's jar (not into another root: DPKG_ROOT).")

# The maintainer scripts of zor-reflect, with the archive's questions in the
# postinst and the names of what it writes (tools/zor-reflect/class_archive.h:
# the archive is named after the jar) in the prerm.
set(ZOR_DEB_BINDIR ${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR})
set(ZOR_DEB_JARDIR ${CPACK_PACKAGING_INSTALL_PREFIX}/${ZOR_INSTALL_JARDIR})
set(ZOR_DEB_ARCHIVE zor_ebutil.jsa)
set(_zor_questions ${PROJECT_SOURCE_DIR}/tools/class_archive_questions.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_zor_questions})
file(READ ${_zor_questions} ZOR_DEB_ARCHIVE_QUESTIONS)
if(NOT ZOR_DEB_ARCHIVE_QUESTIONS MATCHES "\n$")
  string(APPEND ZOR_DEB_ARCHIVE_QUESTIONS "\n")
endif()
set(_zor_scripts "")
foreach(_script postinst prerm)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/${_script}.in
    ${CMAKE_CURRENT_BINARY_DIR}/debian/${_script} @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  list(APPEND _zor_scripts ${CMAKE_CURRENT_BINARY_DIR}/debian/${_script})
endforeach()
set(CPACK_DEBIAN_TOOL_PACKAGE_CONTROL_EXTRA ${_zor_scripts})

# Each package's copyright file, installed only into the packages (a plain
# installation has no use for /usr/share/doc/<package>).
foreach(_component runtime dev tool)
  string(TOUPPER ${_component} _upper)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_DEBIAN_${_upper}_PACKAGE_NAME}
    COMPONENT ${_component} EXCLUDE_FROM_ALL)
endforeach()

include(CPack)
