# zor_reflect_generate(OUTPUT <header> CLASSES <class>... [CLASSPATH <entry>...]
#                      [DEPENDS <file or target>...])
#
# A build step that writes the C++ accessors of Java classes with
# `zor-reflect gen` (the imported executable zor_ebutil::zor-reflect), and
# writes them again whenever what they are made from changes: zor-reflect and
# the helper jar, each jar or zip file of CLASSPATH and each DEPENDS. List
# OUTPUT among a target's sources so that the step runs before it compiles.
#   OUTPUT     the header; a relative path is taken from the current binary
#              directory, and its folder is made
#   CLASSES    the classes, as zor-reflect gen takes them (java.util.Map$Entry)
#   CLASSPATH  where the classes are, in class path order; a relative entry is
#              taken from the current source directory. Nothing else is
#              searched: the environment's CLASSPATH is not
#   DEPENDS    more files, or targets (the add_jar() target of a jar on
#              CLASSPATH), to write the header after and again when they change
# Installed with the package (zor_ebutilConfig.cmake includes it).
function(zor_reflect_generate)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "OUTPUT" "CLASSES;CLASSPATH;DEPENDS")
  if(ARG_UNPARSED_ARGUMENTS OR ARG_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "zor_reflect_generate: unexpected arguments: "
      "${ARG_UNPARSED_ARGUMENTS} ${ARG_KEYWORDS_MISSING_VALUES} "
      "(it takes OUTPUT <header> CLASSES <class>... [CLASSPATH <entry>...] [DEPENDS <file>...])")
  endif()
  if(NOT ARG_OUTPUT OR NOT ARG_CLASSES)
    message(FATAL_ERROR "zor_reflect_generate: OUTPUT <header> and CLASSES <class>... are needed")
  endif()
  if(NOT TARGET zor_ebutil::zor-reflect)
    message(FATAL_ERROR "zor_reflect_generate: zor-reflect is not installed with this zor_ebutil "
      "package (${CMAKE_CURRENT_FUNCTION_LIST_DIR}); the Debian package zor-reflect has it")
  endif()
  set(output "${ARG_OUTPUT}")
  if(NOT IS_ABSOLUTE "${output}")
    set(output "${CMAKE_CURRENT_BINARY_DIR}/${output}")
  endif()
  get_filename_component(folder "${output}" DIRECTORY)

  # The entries' separator is that of the machine that runs the step.
  if(CMAKE_HOST_WIN32)
    set(separator "$<SEMICOLON>")
  else()
    set(separator ":")
  endif()
  set(entries "")
  set(depends zor_ebutil::zor-reflect "${zor_ebutil_JAR}" ${ARG_DEPENDS})
  foreach(entry IN LISTS ARG_CLASSPATH)
    # A generator expression ($<TARGET_PROPERTY:app_jar,JAR_FILE>) is taken
    # as it is, and is a file.
    string(FIND "${entry}" "$<" expression)
    if(expression EQUAL -1 AND NOT IS_ABSOLUTE "${entry}")
      set(entry "${CMAKE_CURRENT_SOURCE_DIR}/${entry}")
    endif()
    list(APPEND entries "${entry}")
    # A folder (or DIR/*) has no time of its own that tells a change of its
    # classes: those go in DEPENDS.
    if(NOT expression EQUAL -1 OR entry MATCHES "\\.([jJ][aA][rR]|[zZ][iI][pP])$")
      list(APPEND depends "${entry}")
    endif()
  endforeach()
  list(JOIN entries "${separator}" classpath)

  file(RELATIVE_PATH shown "${CMAKE_BINARY_DIR}" "${output}")
  add_custom_command(OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}"
    COMMAND zor_ebutil::zor-reflect "--class-path=${classpath}" -o "${output}" -- gen ${ARG_CLASSES}
    DEPENDS ${depends}
    COMMENT "Writing ${shown} with zor-reflect gen"
    VERBATIM)
endfunction()
