# The version is that of debian/changelog's first entry: a release's, or one
# such as 1.0.0+git while changes since that release are unreleased. Included
# by CMakeLists.txt, which sets SQUAWKORAMA_VERSION and, for CMake's own
# version, SQUAWKORAMA_VERSION_NUMBERS; run as a script, it prints the version:
#   cmake -P cmake/version.cmake
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/../debian/changelog" changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^squawkorama \\(([0-9]+\\.[0-9]+\\.[0-9]+)([^)]*)\\)")
    message(FATAL_ERROR "debian/changelog does not start with an entry of squawkorama: ${changelog_head}")
endif()
set(SQUAWKORAMA_VERSION_NUMBERS "${CMAKE_MATCH_1}")
set(SQUAWKORAMA_VERSION "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "${SQUAWKORAMA_VERSION}")
endif()
