# Writes the service worker for the built site: every file it keeps (all in
# the site but the licences, the source maps, the compressed copies and the
# worker itself), each with its SHA-256, and its cache named by a hash of them
# all, so that any change to any of them makes a new set. Run by the build,
# once every other file of the site is written:
#     cmake -DSITE=<folder> -DTEMPLATE=<in> -DOUTPUT=<out> -P service_worker.cmake
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE files RELATIVE "${SITE}" "${SITE}/*")
list(FILTER files EXCLUDE REGEX "(-LICENSE\\.txt|\\.map|\\.br|\\.gz|^service_worker\\.js)$")
list(SORT files)
set(listing "")
set(entries "")
foreach(file IN LISTS files)
    file(SHA256 "${SITE}/${file}" hash)
    string(APPEND listing "${hash}  ${file}\n")
    list(APPEND entries "    '${file}': '${hash}',")
endforeach()
string(SHA256 SITE_HASH "${listing}")
string(SUBSTRING "${SITE_HASH}" 0 16 SITE_HASH)
list(JOIN entries "\n" SITE_FILES)
# The template is JavaScript as it stands: its placeholders are a string's
# contents and a comment.
file(READ "${TEMPLATE}" worker)
string(REPLACE "@SITE_HASH@" "${SITE_HASH}" worker "${worker}")
string(REPLACE "    // @SITE_FILES@" "${SITE_FILES}" worker "${worker}")
file(WRITE "${OUTPUT}" "${worker}")
