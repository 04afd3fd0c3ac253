if(WIN32)
    # A folder to unpack anywhere: the program with its README and licence.
    install(TARGETS squawkorama RUNTIME DESTINATION .)
    install(FILES README.md LICENSE DESTINATION .)
else()
    include(GNUInstallDirs)
    install(TARGETS squawkorama RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
    install(FILES docs/squawkorama.6 DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
    install(FILES docs/copyright DESTINATION "${CMAKE_INSTALL_DOCDIR}")
endif()

# Packages: a .deb (the deb preset installs into /usr/games, as Debian's games
# do) and a .zip of the Windows build.
set(CPACK_PACKAGE_VENDOR "The Squawkorama developers")
set(CPACK_PACKAGE_CONTACT
    "Squawkorama maintainers <maintainers@users.noreply.c-seed-6bd3f13a.example>")
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
include(CPack)
