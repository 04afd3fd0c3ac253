# Compresses every file of the built site beside it, for servers that send a
# file's .br or .gz as it is to browsers that take it: each file newer than
# its copies, but the icons, compressed already, and the source maps, which
# only a developer's tools load. gzip -n leaves out the name and time, so the
# same file always gives the same bytes.
#     cmake -DSITE=<folder> -DBROTLI=<brotli> -DGZIP=<gzip> -P compress.cmake
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE files "${SITE}/*")
list(FILTER files EXCLUDE REGEX "\\.(png|map|br|gz)$")
foreach(file IN LISTS files)
    # True also when a copy is missing.
    if(NOT "${file}" IS_NEWER_THAN "${file}.br" AND NOT "${file}" IS_NEWER_THAN "${file}.gz")
        continue()
    endif()
    execute_process(COMMAND "${BROTLI}" --best --force "--output=${file}.br" "${file}"
                    COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND "${GZIP}" -9 -n --force --keep "${file}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
