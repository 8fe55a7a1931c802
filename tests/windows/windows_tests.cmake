# The tests of the Windows build. Each is a Windows program that CTest starts
# under Wine (the cross-compiling emulator). No Java VM runs here: the JNI
# call frame is tested over a JNIEnv table made by hand, and the Windows
# platform for real against Wine's registry, files and environment, once in
# code page 1252 and once in 932.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(STATUS "Wine not found: the Windows tests are built but not run")
endif()

# GoogleTest, built with the cross compiler from the sources Debian ships
# with libgtest-dev.
set(ZOR_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for the cross build")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${ZOR_GTEST_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

set(ZOR_TESTS ${CMAKE_CURRENT_SOURCE_DIR})
set(ZOR_WIN_TESTS ${CMAKE_CURRENT_SOURCE_DIR}/windows)
set(ZOR_WIN_RUN ${CMAKE_CURRENT_BINARY_DIR}/windows)

include(${ZOR_TESTS}/support/libraries.cmake)

# One Wine prefix for each code page, made afresh under the build folder by
# the first test that needs it and shut down after the last; the user's own
# prefix is never touched. The locales that select the code page are made
# with localedef into the build folder too, and TMPDIR points below it, where
# Wine makes its wineserver's folder (wine-XXXXXX/server-*), so that no run
# leaves folders in /tmp.
set(ZOR_WINE_SCRIPT ${ZOR_WIN_TESTS}/wine_prefix.sh)
set(ZOR_LOCALE_DIR ${ZOR_WIN_RUN}/locale)
set(ZOR_CODE_PAGES 1252 932)
set(ZOR_LOCALE_1252 en_US.UTF-8)
set(ZOR_LOCALE_932 ja_JP.UTF-8)
foreach(cp ${ZOR_CODE_PAGES})
  set(prefix ${ZOR_WIN_RUN}/wine-${cp})
  set(tmp ${ZOR_WIN_RUN}/tmp-${cp})
  set(ZOR_WINE_ENV_${cp}
    "WINEPREFIX=${prefix}" "TMPDIR=${tmp}" "WINEDEBUG=-all" "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe="
    "LOCPATH=${ZOR_LOCALE_DIR}" "LC_ALL=${ZOR_LOCALE_${cp}}" "LANG=${ZOR_LOCALE_${cp}}")
  add_test(NAME windows_wine_start_${cp}
    COMMAND bash ${ZOR_WINE_SCRIPT} start ${prefix} ${tmp} ${ZOR_LOCALE_DIR} ${ZOR_LOCALE_${cp}} ${cp})
  add_test(NAME windows_wine_stop_${cp} COMMAND bash ${ZOR_WINE_SCRIPT} stop ${prefix} ${tmp})
  set_tests_properties(windows_wine_start_${cp} PROPERTIES
    FIXTURES_SETUP wine_${cp} ENVIRONMENT "${ZOR_WINE_ENV_${cp}}" RESOURCE_LOCK locale_dir)
  set_tests_properties(windows_wine_stop_${cp} PROPERTIES
    FIXTURES_CLEANUP wine_${cp} ENVIRONMENT "${ZOR_WINE_ENV_${cp}}")
endforeach()

# The start fails when Wine takes up another code page than the one asked
# for: here the locale of 1252 asked to give 932 (the script stops that
# prefix's wineserver itself). It runs alone: while it boots its prefix,
# programs starting in the other prefixes at the same moment were seen to
# fail under Wine without a word.
set(prefix ${ZOR_WIN_RUN}/wine-mismatch)
set(tmp ${ZOR_WIN_RUN}/tmp-mismatch)
add_test(NAME windows_wine_start_checks_the_code_page
  COMMAND bash ${ZOR_WINE_SCRIPT} start ${prefix} ${tmp} ${ZOR_LOCALE_DIR} ${ZOR_LOCALE_1252} 932)
set_tests_properties(windows_wine_start_checks_the_code_page PROPERTIES
  RESOURCE_LOCK locale_dir RUN_SERIAL TRUE
  PASS_REGULAR_EXPRESSION "Wine took up ANSI code page 1252 for ${ZOR_LOCALE_1252}, not 932")

# zor_windows_test_name(VAR NAME CP): the test of NAME in code page CP,
# named as on Linux in 1252 and NAME.cpNNNN in the others.
function(zor_windows_test_name var name cp)
  if(cp STREQUAL "1252")
    set(${var} ${name} PARENT_SCOPE)
  else()
    set(${var} ${name}.cp${cp} PARENT_SCOPE)
  endif()
endfunction()

# zor_add_windows_test(NAME CODE_PAGES... COMMAND args... [ENVIRONMENT ...])
# runs a test in each code page's prefix.
function(zor_add_windows_test name)
  cmake_parse_arguments(ARG "" "" "CODE_PAGES;COMMAND;ENVIRONMENT" ${ARGN})
  foreach(cp ${ARG_CODE_PAGES})
    zor_windows_test_name(test ${name} ${cp})
    add_test(NAME ${test} COMMAND ${ARG_COMMAND})
    set_tests_properties(${test} PROPERTIES
      FIXTURES_REQUIRED wine_${cp}
      ENVIRONMENT "${ZOR_WINE_ENV_${cp}};ZOR_TEST_CODE_PAGE=${cp};${ARG_ENVIRONMENT}")
  endforeach()
endfunction()

# ---- the error model, the memory callbacks and the missing environment ---------
add_executable(errors_tests ${ZOR_TESTS}/errors/logger_test.cpp ${ZOR_TESTS}/errors/exceptions_test.cpp)
target_link_libraries(errors_tests PRIVATE zor_ebutil_internal GTest::gtest_main)
zor_add_windows_test(errors_tests CODE_PAGES 1252 COMMAND errors_tests)

# Every wrapper family's missing-environment deaths, and the typed layer's
# descriptors as MinGW-w64 computes them.
foreach(death
    death/death_test:death_tests
    references/references_death_test:references_death_tests
    classes/classes_death_test:classes_death_tests
    strings/strings_death_test:strings_death_tests
    calls/calls_death_test:calls_death_tests
    arrays/missing_environment_test:arrays_missing_environment_tests
    fields/missing_environment_test:fields_missing_environment_tests
    typed/typed_descriptor_test:typed_descriptor_tests
    surface/surface_death_test:surface_death_tests
    surface/native_method_entries_test:native_method_entries_tests)
  string(REPLACE ":" ";" death ${death})
  list(GET death 0 source)
  list(GET death 1 name)
  add_executable(${name} ${ZOR_TESTS}/${source}.cpp)
  target_include_directories(${name} PRIVATE ${ZOR_TESTS}/support ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE zor_ebutil GTest::gtest_main)
  zor_add_windows_test(${name} CODE_PAGES 1252 COMMAND ${name})
endforeach()

# The tracker's notes come from the spy DLL (zor_ebutil_spy), beside the
# program. Memory callbacks cannot be removed once registered: the tests run
# in the order written.
add_executable(memory_tests ${ZOR_TESTS}/memory/memory_test.cpp)
target_include_directories(memory_tests PRIVATE ${ZOR_TESTS}/support ${PROJECT_SOURCE_DIR})
target_link_libraries(memory_tests PRIVATE zor_ebutil_spy GTest::gtest_main)
zor_add_windows_test(memory_tests CODE_PAGES 1252 COMMAND memory_tests ENVIRONMENT GTEST_SHUFFLE=0)

# ---- the bin-directory lookup and the environment queries ----------------------
add_executable(bridge_tests ${ZOR_TESTS}/bridge/lookup_test.cpp ${ZOR_TESTS}/bridge/environment_test.cpp)
target_link_libraries(bridge_tests PRIVATE zor_ebutil_internal GTest::gtest_main)
# Over the fake platform the code page changes nothing, so one run; the real
# platform's code pages are win32_platform_tests' part.
zor_add_windows_test(bridge_tests CODE_PAGES 1252 COMMAND bridge_tests)

# ---- zor-reflect's parts that need no VM: the names of gen's accessors, and
# a file written whole (MoveFileExW over an existing file) -----------------------
add_executable(gen_model_tests ${ZOR_TESTS}/tool_gen/gen_model_test.cpp)
add_executable(whole_file_tests ${ZOR_TESTS}/tool_gen/whole_file_test.cpp)
foreach(name gen_model_tests whole_file_tests)
  target_link_libraries(${name} PRIVATE zor_reflect_core GTest::gtest_main)
  zor_add_windows_test(${name} CODE_PAGES 1252 COMMAND ${name})
endforeach()

# The DLL beside the programs that load it, as Windows finds it.
add_custom_target(zor_windows_test_dll ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:zor_ebutil> $<TARGET_FILE:zor_ebutil_spy>
          ${CMAKE_CURRENT_BINARY_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:zor_ebutil> $<TARGET_FILE_DIR:zor-reflect>
  DEPENDS zor_ebutil zor_ebutil_spy)

# ---- the Windows platform for real ---------------------------------------------
# Run from a folder whose name ends in a character of the code page under
# test, so that the program's own path, and every folder made beside it,
# carries it: 表 in 932, whose trail byte is a backslash's 0x5C.
set(ZOR_RUN_FOLDER_1252 "${ZOR_WIN_RUN}/cp1252/Zürich")
set(ZOR_RUN_FOLDER_932 "${ZOR_WIN_RUN}/cp932/表")
add_executable(win32_platform_tests ${ZOR_WIN_TESTS}/win32_platform_test.cpp)
target_link_libraries(win32_platform_tests PRIVATE zor_ebutil_internal GTest::gtest_main)
foreach(cp ${ZOR_CODE_PAGES})
  add_custom_command(TARGET win32_platform_tests POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory "${ZOR_RUN_FOLDER_${cp}}"
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:win32_platform_tests> "${ZOR_RUN_FOLDER_${cp}}")
endforeach()

# ---- the call frame and the native method through the DLL ---------------------
# A JNIEnv table made by hand, the DLL loaded as a Windows program loads it
# (from the program's folder), run from the code page folders like the
# platform tests.
add_executable(handmade_env_tests ${ZOR_WIN_TESTS}/handmade_env_test.cpp)
target_include_directories(handmade_env_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(handmade_env_tests PRIVATE zor_ebutil GTest::gtest_main)
foreach(cp ${ZOR_CODE_PAGES})
  add_custom_command(TARGET handmade_env_tests POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory "${ZOR_RUN_FOLDER_${cp}}"
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:handmade_env_tests> $<TARGET_FILE:zor_ebutil>
            "${ZOR_RUN_FOLDER_${cp}}")
endforeach()
# Both write below HKLM\Software\Talvox of their code page's prefix.
foreach(program win32_platform_tests handmade_env_tests)
  foreach(cp ${ZOR_CODE_PAGES})
    zor_windows_test_name(test ${program} ${cp})
    add_test(NAME ${test}
      COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} "${ZOR_RUN_FOLDER_${cp}}/${program}.exe")
    set_tests_properties(${test} PROPERTIES
      FIXTURES_REQUIRED wine_${cp} RESOURCE_LOCK registry_${cp}
      ENVIRONMENT "${ZOR_WINE_ENV_${cp}};ZOR_TEST_CODE_PAGE=${cp}")
  endforeach()
endforeach()

# ---- the DLL's export and import tables ------------------------------------------
find_program(ZOR_CXXFILT NAMES ${ZOR_MINGW_TRIPLE}-c++filt c++filt REQUIRED)
add_test(NAME windows_dll_exports_imports
  COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${ZOR_OBJDUMP} -DCXXFILT=${ZOR_CXXFILT}
    -DMODULE=$<TARGET_FILE:zor_ebutil> -DLIBRARY=ON -P ${ZOR_WIN_TESTS}/check_pe.cmake)
add_test(NAME windows_zor_reflect_imports
  COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${ZOR_OBJDUMP} -DMODULE=$<TARGET_FILE:zor-reflect>
    "-DALSO_ALLOWED=zor_ebutil.dll;SHELL32.dll"
    -P ${ZOR_WIN_TESTS}/check_pe.cmake)
# The DLL's name as Java's System.loadLibrary("zor_ebutil") looks for it,
# with its import library.
add_test(NAME windows_dll_names
  COMMAND ${CMAKE_COMMAND} -E sha256sum $<TARGET_FILE_DIR:zor_ebutil>/zor_ebutil.dll
    $<TARGET_LINKER_FILE_DIR:zor_ebutil>/libzor_ebutil.dll.a)

# ---- zor-reflect.exe, without a VM ----------------------------------------------
# A stand-in jvm.dll that records the VM options it is given shows which
# library zor-reflect loads and the bytes of its class path option.
add_library(zor_fake_jvm SHARED ${ZOR_WIN_TESTS}/fake_jvm.cpp)
target_include_directories(zor_fake_jvm SYSTEM PRIVATE ${JNI_INCLUDE_DIRS})
set_target_properties(zor_fake_jvm PROPERTIES OUTPUT_NAME jvm PREFIX ""
  RUNTIME_OUTPUT_DIRECTORY ${ZOR_WIN_RUN}/fake_jvm ARCHIVE_OUTPUT_DIRECTORY ${ZOR_WIN_RUN}/fake_jvm)
foreach(cp ${ZOR_CODE_PAGES})
  zor_windows_test_name(test windows_zor_reflect ${cp})
  zor_add_windows_test(windows_zor_reflect CODE_PAGES ${cp}
    COMMAND bash ${ZOR_WIN_TESTS}/zor_reflect_wine_test.sh ${CMAKE_CROSSCOMPILING_EMULATOR}
      $<TARGET_FILE:zor-reflect> ${ZOR_WIN_RUN}/${test} $<TARGET_FILE:zor_fake_jvm>)
endforeach()
