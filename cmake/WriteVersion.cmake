# Run at every build (cmake -P): writes OUT with the project's version and `git describe` of the
# checkout, touching it only when the text changes so nothing recompiles for nothing.
# Inputs: SOURCE_DIR, VERSION, OUT.
set(describe "")
find_program(git_program git)
if(git_program AND EXISTS "${SOURCE_DIR}/.git")
    execute_process(COMMAND "${git_program}" describe --tags --always --dirty
                    WORKING_DIRECTORY "${SOURCE_DIR}" OUTPUT_VARIABLE describe
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
string(CONCAT text "// Written by cmake/WriteVersion.cmake at build time.\n#pragma once\n"
       "#define TESS_VERSION \"${VERSION}\"\n#define TESS_GIT_DESCRIBE \"${describe}\"\n")
set(old "")
if(EXISTS "${OUT}")
    file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
    file(WRITE "${OUT}" "${text}")
endif()
