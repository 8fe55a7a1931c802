# Writes the class-data archive of the helper classes (zor_ebutil.jsa, beside
# the helper jar zor-reflect uses, and its record zor_ebutil.jsa.record) by
# asking zor-reflect a batch of questions of every kind with
# --write-class-archive, so that the archive holds the
# classes of each, with nothing from the environment on the class path
# (an archive serves a class path that starts as the one it was written
# with). A VM that cannot write one leaves none, and zor-reflect then starts
# without it: not an error of the build or the installation.
#   ZOR_REFLECT  the zor-reflect to run
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env CLASSPATH= --unset=ZOR_EBUTIL_JAR --unset=JAVA_TOOL_OPTIONS
          --unset=_JAVA_OPTIONS ${ZOR_REFLECT} --write-class-archive batch
  INPUT_FILE ${CMAKE_CURRENT_LIST_DIR}/class_archive_questions.txt
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
