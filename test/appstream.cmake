# Fails unless appstreamcli, with its pedantic hints, finds nothing to say of
# the AppStream metadata but the notes that `allowed` matches:
#   cmake -DAPPSTREAMCLI=appstreamcli -DMETAINFO=FILE.metainfo.xml -P appstream.cmake
set(allowed "^ *I: [^ ]+: (")
# The ID reverses the domain of the project's addresses, whose top-level
# domain, the placeholder .example, is none that appstreamcli knows.
string(APPEND allowed "cid-maybe-not-rdns example\\.[^ ]+")
# <developer> came with AppStream 1.0; Debian 12's 0.16 does not know it.
string(APPEND allowed "|unknown-tag developer")
string(APPEND allowed ")$")

execute_process(COMMAND "${APPSTREAMCLI}" validate --pedantic --no-net "${METAINFO}"
                RESULT_VARIABLE status OUTPUT_VARIABLE report ERROR_VARIABLE report)
message("${report}")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${METAINFO}: appstreamcli validate failed")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${report}")
foreach(line IN LISTS lines)
    if(line MATCHES "^ *[EWIP]: " AND NOT line MATCHES "${allowed}")
        message(FATAL_ERROR "${METAINFO}: appstreamcli has more to say: ${line}")
    endif()
endforeach()
