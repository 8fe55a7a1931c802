# The library's two builds for the tests, besides the delivered one; included
# from tests/ by the Linux and the Windows test trees.

list(TRANSFORM ZOR_EBUTIL_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE _zor_sources)

# The spy library: the shared library built from the same sources with the
# same settings, except that the tracker's notes unit is replaced by one that
# records every note (support/tracker_spy.h). Tests that check the notes link
# it instead of the delivered library; calls inside the library reach the
# recording tracker however they are made, on ELF and PE alike.
set(_zor_spy_sources ${_zor_sources})
list(REMOVE_ITEM _zor_spy_sources ${PROJECT_SOURCE_DIR}/jni/tracker_notes.cpp)
add_library(zor_ebutil_spy SHARED ${_zor_spy_sources} support/tracker_spy.cpp)
# The library's definitions but ZOR_EBUTIL_SILENT_NOTES: here every note
# reaches the recording unit.
target_compile_definitions(zor_ebutil_spy PRIVATE
  "$<FILTER:$<TARGET_PROPERTY:zor_ebutil,COMPILE_DEFINITIONS>,EXCLUDE,^ZOR_EBUTIL_SILENT_NOTES$>")
target_compile_options(zor_ebutil_spy PRIVATE $<TARGET_PROPERTY:zor_ebutil,COMPILE_OPTIONS>)
target_link_options(zor_ebutil_spy PRIVATE $<TARGET_PROPERTY:zor_ebutil,LINK_OPTIONS>)
target_link_libraries(zor_ebutil_spy PRIVATE $<TARGET_PROPERTY:zor_ebutil,LINK_LIBRARIES>)
target_include_directories(zor_ebutil_spy
  PUBLIC $<TARGET_PROPERTY:zor_ebutil,INTERFACE_INCLUDE_DIRECTORIES>
  PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/support)

# The library's sources as a static library, for white-box tests of internal
# routines that the shared library hides. Never mixed with the shared one.
add_library(zor_ebutil_internal STATIC ${_zor_sources})
target_compile_definitions(zor_ebutil_internal PUBLIC ZOR_EBUTIL_BUILDING)
target_include_directories(zor_ebutil_internal PUBLIC ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_include_directories(zor_ebutil_internal SYSTEM PUBLIC ${JNI_INCLUDE_DIRS})
