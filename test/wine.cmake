# Wine for the end-to-end tests: a prefix of the build's own, made once, and
# one wineserver kept up for the whole run instead of one per program start.
set(wine_environment WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEDEBUG=-all
    "WINEDLLOVERRIDES=mscoree,mshtml=")

# The first program of a wineserver's session boots Wine: wineboot --init makes
# or updates the prefix and starts Wine's services before the program runs.
# A program that does nothing takes that boot; wineboot --init as the program
# would boot a second time and start a second set of services, which went on
# starting and timing out while the tests ran. The prefix is whole once the
# server that made it has ended with all its processes; then the session for
# the tests is booted, and left up, before any test starts.
# A server left up by a run that was stopped would never end: it goes first.
# Wine's own services outlive the command that started them, so they must not
# hold on to CTest's output.
add_test(NAME wine.start COMMAND sh -c [[
    exec </dev/null >"$1" 2>&1
    set -e
    mkdir -p "$WINEPREFIX"
    wineserver -k || true
    wine cmd /c exit
    wineserver -w
    wineserver -p
    wine cmd /c exit
]] sh "${CMAKE_BINARY_DIR}/wine-start.log")
add_test(NAME wine.stop COMMAND wineserver -k)
set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "${wine_environment}")
set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine ENVIRONMENT "${wine_environment}")

get_property(tests DIRECTORY PROPERTY TESTS)
foreach(test IN LISTS tests)
    if(test MATCHES "^test_")
        set_property(TEST "${test}" PROPERTY FIXTURES_REQUIRED wine)
        set_property(TEST "${test}" APPEND PROPERTY ENVIRONMENT "${wine_environment}")
    endif()
endforeach()
