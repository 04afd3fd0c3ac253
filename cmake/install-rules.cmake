if(WIN32)
    # A folder to unpack anywhere: the program with its README and licence,
    # and beside them the licences of the runtime linked into it.
    install(TARGETS squawkorama RUNTIME DESTINATION .)
    install(FILES README.md LICENSE DESTINATION .)
    if(MINGW)
        install(FILES docs/notices/LICENSE.gcc-runtime.txt docs/notices/LICENSE.mingw-w64.txt
                DESTINATION .)
    endif()
else()
    include(GNUInstallDirs)
    install(TARGETS squawkorama RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
    install(FILES docs/squawkorama.6 DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
    install(FILES "${SQUAWKORAMA_METAINFO}" DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/metainfo")
    if(SQUAWKORAMA_STATIC)
        # Standalone, away from any package manager: the README and licences,
        # and the licences of the C and C++ runtimes linked into the program.
        # (A Debian package gets its copyright file from dh_installdocs.)
        install(FILES README.md LICENSE debian/copyright docs/notices/LICENSE.glibc.txt
                      docs/notices/LICENSE.gcc-runtime.txt
                DESTINATION "${CMAKE_INSTALL_DOCDIR}")
    endif()
endif()
