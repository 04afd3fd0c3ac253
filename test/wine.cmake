# Wine for the end-to-end tests: a prefix of the build's own, made once, and
# one wineserver kept up for the whole run instead of one per program start.
set(wine_environment WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEDEBUG=-all
    "WINEDLLOVERRIDES=mscoree,mshtml=")

# Wine's own services start with the prefix and outlive the command that
# started them, so they must not hold on to CTest's output.
add_test(NAME wine.start COMMAND sh -c [[
    exec </dev/null >"$1" 2>&1
    mkdir -p "$WINEPREFIX" && wineserver -p && wineboot --init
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
