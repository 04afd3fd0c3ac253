# Writes the service worker for the built site: its cache is named by a hash
# of the files it keeps, their names and contents, so that any change to any
# of them makes a new set. Run by the build:
#     cmake -DSITE=<folder> -DFILES=<name,name,...> -DTEMPLATE=<in> -DOUTPUT=<out> -P service_worker.cmake
string(REPLACE "," ";" files "${FILES}")
set(listing "")
set(quoted "")
foreach(file IN LISTS files)
    file(SHA256 "${SITE}/${file}" hash)
    string(APPEND listing "${hash}  ${file}\n")
    list(APPEND quoted "'${file}'")
endforeach()
string(SHA256 SITE_HASH "${listing}")
string(SUBSTRING "${SITE_HASH}" 0 16 SITE_HASH)
list(JOIN quoted ", " SITE_FILES)
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
