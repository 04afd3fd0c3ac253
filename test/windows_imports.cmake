# Fails unless the Windows program imports from Windows' own DLLs alone:
# Windows has none of MinGW-w64's runtime DLLs, so they must be linked in.
# Run by the MinGW build's tests and by scripts/check-release.sh:
#   cmake -DOBJDUMP=x86_64-w64-mingw32-objdump -DPROGRAM=squawkorama.exe -P windows_imports.cmake
execute_process(COMMAND "${OBJDUMP}" -p "${PROGRAM}" OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${headers}")
if(NOT imports)
    message(FATAL_ERROR "${PROGRAM}: no imported DLLs found in objdump's output")
endif()
set(foreign "")
foreach(import IN LISTS imports)
    string(REPLACE "DLL Name: " "" dll "${import}")
    message(STATUS "imports ${dll}")
    string(TOLOWER "${dll}" dll)
    if(NOT dll MATCHES "^(kernel32|msvcrt)\\.dll$")
        list(APPEND foreign "${dll}")
    endif()
endforeach()
if(foreign)
    message(FATAL_ERROR "${PROGRAM} imports ${foreign}, which Windows does not have")
endif()
