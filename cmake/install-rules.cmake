include(GNUInstallDirs)

install(TARGETS squawkorama RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES docs/squawkorama.6 DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
