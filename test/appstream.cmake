# Fails unless appstreamcli, with its pedantic hints, finds nothing to say of
# the AppStream metadata but one thing: the ID's top-level domain is that of
# the project's addresses, the placeholder .example, which it does not know.
#   cmake -DAPPSTREAMCLI=appstreamcli -DMETAINFO=FILE.metainfo.xml -P appstream.cmake
execute_process(COMMAND "${APPSTREAMCLI}" validate --pedantic --no-net "${METAINFO}"
                RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE report)
message("${report}")
string(REGEX REPLACE "(^|\n)I: [^\n]*: cid-maybe-not-rdns example\\.[^\n]*" "" others "${report}")
if(NOT status EQUAL 0 OR others MATCHES "(^|\n)[EWIP]: ")
    message(FATAL_ERROR "${METAINFO}: appstreamcli has more to say")
endif()
