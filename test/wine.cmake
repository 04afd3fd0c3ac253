# Wine for the end-to-end tests: a prefix of the build's own, made once, and
# one wineserver kept up for the whole run instead of one per program start.
set(wine_environment WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEDEBUG=-all
    "WINEDLLOVERRIDES=mscoree,mshtml=")

# The first program of a wineserver's session boots Wine (wineboot --init),
# which makes or updates the prefix and starts Wine's services. Running
# wineboot --init as that program booted twice, and the second set of services
# went on starting drivers and timing out all through the tests. So a program
# that does nothing takes the boot; the prefix is whole once its server has
# ended with every process of the boot; and the session kept for the tests is
# booted before any test starts. A server kept up by an interrupted run would
# make that wait endless, so it is ended first.
# Wine's services outlive the command that started them, so they must not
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
