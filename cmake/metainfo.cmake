# The AppStream metadata that software centres read, written into the build
# from what is recorded once elsewhere: its summary is the project's
# description, its homepage the project's, its developer the Windows
# installer's publisher, its description the Debian package's, its releases
# the entries of debian/changelog. Included by CMakeLists.txt, which installs
# SQUAWKORAMA_METAINFO.

# Reversed from the domain of the project's addresses, squawkorama.example.
set(SQUAWKORAMA_APPSTREAM_ID example.squawkorama.squawkorama)
set(SQUAWKORAMA_METAINFO "${PROJECT_BINARY_DIR}/${SQUAWKORAMA_APPSTREAM_ID}.metainfo.xml")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS debian/control
                                                                packaging/windows/squawkorama.wxs)

function(xml_text variable text)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# The publisher, as the Windows installer names it.
file(STRINGS "${PROJECT_SOURCE_DIR}/packaging/windows/squawkorama.wxs" publisher
     REGEX "^<\\?define Publisher = \"[^\"]+\"\\?>$")
if(NOT publisher MATCHES "\"([^\"]+)\"")
    message(FATAL_ERROR "packaging/windows/squawkorama.wxs defines no Publisher")
endif()
xml_text(metainfo_publisher "${CMAKE_MATCH_1}")

# The package's long description, its paragraphs separated by " ." lines.
file(READ "${PROJECT_SOURCE_DIR}/debian/control" control)
if(NOT control MATCHES "\nDescription: [^\n]*\n(( [^\n]*\n)+)")
    message(FATAL_ERROR "debian/control has no long description")
endif()
xml_text(description "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^ (.*)\n$" "\\1" description "${description}")
string(REPLACE "\n " "\n      " description "${description}")
string(REPLACE "\n      .\n      " "</p>\n    <p>" description "${description}")
set(metainfo_description "    <p>${description}</p>")

# Each entry's version and distribution, and the date of its trailer line;
# an entry not yet released is a development release.
file(READ "${PROJECT_SOURCE_DIR}/debian/changelog" changelog)
string(REGEX MATCHALL "(^|\n)squawkorama \\([^)]+\\) [^;]+" headers "${changelog}")
string(REGEX MATCHALL "\n -- [^\n]*" trailers "${changelog}")
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(metainfo_releases "")
foreach(header trailer IN ZIP_LISTS headers trailers)
    if(NOT header MATCHES "\\(([^)]+)\\) (.+)$")
        message(FATAL_ERROR "debian/changelog: an entry's first line is not understood: ${header}")
    endif()
    set(version "${CMAKE_MATCH_1}")
    set(type "")
    if(CMAKE_MATCH_2 STREQUAL "UNRELEASED")
        set(type " type=\"development\"")
    endif()
    if(NOT trailer MATCHES "  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
        message(FATAL_ERROR "debian/changelog: the date of ${version} is not understood: ${trailer}")
    endif()
    set(year "${CMAKE_MATCH_3}")
    set(day "${CMAKE_MATCH_1}")
    list(FIND months "${CMAKE_MATCH_2}" month)
    if(month EQUAL -1)
        message(FATAL_ERROR "debian/changelog: the month of ${version} is not understood: ${trailer}")
    endif()
    math(EXPR month "${month} + 1")
    string(REGEX REPLACE "^([0-9])$" "0\\1" month "${month}")
    string(REGEX REPLACE "^([0-9])$" "0\\1" day "${day}")
    string(APPEND metainfo_releases
           "    <release version=\"${version}\" date=\"${year}-${month}-${day}\"${type}/>\n")
endforeach()
string(REGEX REPLACE "\n$" "" metainfo_releases "${metainfo_releases}")

configure_file(packaging/linux/metainfo.xml.in "${SQUAWKORAMA_METAINFO}" @ONLY)
