# Locates the JDK that `javac` on PATH resolves to. FindJNI does not find a
# JDK by itself on machines without JAVA_HOME or a default-java link, and more
# than one JDK may be installed, so JAVA_HOME is derived from javac's real path.
if(NOT DEFINED ENV{JAVA_HOME} AND NOT JAVA_HOME)
  find_program(ZOR_JAVAC_EXECUTABLE javac)
  if(ZOR_JAVAC_EXECUTABLE)
    file(REAL_PATH "${ZOR_JAVAC_EXECUTABLE}" _zor_javac_real)
    get_filename_component(_zor_jdk_bin "${_zor_javac_real}" DIRECTORY)
    get_filename_component(JAVA_HOME "${_zor_jdk_bin}" DIRECTORY)
    set(JAVA_HOME "${JAVA_HOME}" CACHE PATH "JDK used for the build")
  endif()
endif()
if(JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  set(ENV{JAVA_HOME} "${JAVA_HOME}")
endif()
