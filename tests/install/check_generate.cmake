# zor_reflect_generate() as a client uses it: installs the build (and, with
# RELOCATE, moves the installed tree elsewhere first), builds and runs a copy
# of the installed example generated_bindings, then changes the example's
# Java class and checks that the next build writes the header again with the
# new method, and that a build after that has nothing to do. Last, a project
# that calls zor_reflect_generate() without CLASSES must fail to configure.
#   BUILD_DIR  the build tree to install   WORK  scratch directory
#   CXX        the C++ compiler            RELOCATE  ON to move the prefix
cmake_minimum_required(VERSION 3.25)
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(rc)
    message(FATAL_ERROR "${what} failed:\n${out}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK}/prefix)
set(prefix ${WORK}/prefix)
if(RELOCATE)
  file(MAKE_DIRECTORY ${WORK}/moved)
  file(RENAME ${WORK}/prefix ${WORK}/moved/elsewhere)
  set(prefix ${WORK}/moved/elsewhere)
endif()

set(src ${WORK}/src)
set(bin ${WORK}/build)
file(COPY ${prefix}/share/zor_ebutil/examples/generated_bindings/ DESTINATION ${src})
run("configure" ${CMAKE_COMMAND} -S ${src} -B ${bin} -G Ninja -DCMAKE_PREFIX_PATH=${prefix}
  -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=-Wall -Wextra -Werror")
run("build" ${CMAKE_COMMAND} --build ${bin})
run("test" ${CMAKE_CTEST_COMMAND} --output-on-failure --no-tests=error --test-dir ${bin})
set(header ${bin}/generated/counter_gen.h)
file(READ ${header} text)
if(NOT text MATCHES "struct Counter : " OR NOT text MATCHES "struct StringBuilder : " OR text MATCHES "twice")
  message(FATAL_ERROR "the header is not Counter's and StringBuilder's accessors")
endif()
# The zor-reflect the build ran is the one of the (moved) prefix.
file(READ ${bin}/build.ninja rules)
string(FIND "${rules}" "${prefix}/bin/zor-reflect" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the build does not run ${prefix}/bin/zor-reflect")
endif()

# A changed jar: the header is written again.
file(READ ${src}/java/bindings/Counter.java java)
string(REGEX REPLACE "}[ \n]*$" "    public int twice(int x) {\n        return 2 * x;\n    }\n}\n" java "${java}")
file(WRITE ${src}/java/bindings/Counter.java "${java}")
run("the build after the change" ${CMAKE_COMMAND} --build ${bin})
file(READ ${header} text)
if(NOT text MATCHES "static auto twice\\(")
  message(FATAL_ERROR "the header was not written again for the changed jar")
endif()
run("the build after that" ${CMAKE_COMMAND} --build ${bin} -- -d explain)
if(NOT out MATCHES "no work to do")
  message(FATAL_ERROR "the build after that is not up to date:\n${out}")
endif()

# Misuse is a configure error that says what is missing.
file(WRITE ${WORK}/misuse/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(misuse CXX)
find_package(zor_ebutil CONFIG REQUIRED)
zor_reflect_generate(OUTPUT out.h)
")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK}/misuse -B ${WORK}/misuse-build -G Ninja
  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc OR NOT out MATCHES "zor_reflect_generate: OUTPUT <header> and CLASSES")
  message(FATAL_ERROR "zor_reflect_generate without CLASSES: ${rc}\n${out}")
endif()
