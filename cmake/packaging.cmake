# Desktop integration files and the Debian package.
include(GNUInstallDirs)

set(TECLADO_APP_ID io.github.tecladovirtual.TecladoVirtual)
set(TECLADO_DATA_DIR ${PROJECT_SOURCE_DIR}/data)

# Every library it links lives in the system's own folders; the $ORIGIN search path that
# qt_standard_project_setup gives installed binaries has no use in a system package.
set_target_properties(teclado-virtual PROPERTIES INSTALL_RPATH "")

# Exec names the installed program by its full path: KWin grants the interfaces an entry lists
# (X-KDE-Wayland-Interfaces) to the program whose path Exec resolves to, and a bare name
# resolves to nothing. X-KDE-Wayland-VirtualKeyboard lists it in Plasma's Virtual Keyboard
# settings, which start it as KWin's input method. Written at install time, when the prefix is
# the package's own.
install(CODE "
    file(READ \"${TECLADO_DATA_DIR}/${TECLADO_APP_ID}.desktop.in\" entry)
    string(REPLACE @TECLADO_INSTALLED_PROGRAM@
        \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/teclado-virtual\" entry \"\${entry}\")
    file(WRITE \"${PROJECT_BINARY_DIR}/${TECLADO_APP_ID}.desktop\" \"\${entry}\")")
install(FILES ${PROJECT_BINARY_DIR}/${TECLADO_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TECLADO_DATA_DIR}/${TECLADO_APP_ID}.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${TECLADO_DATA_DIR}/${TECLADO_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME teclado-virtual)
set(CPACK_PACKAGE_VENDOR "Teclado Virtual")
set(CPACK_PACKAGE_CONTACT "Teclado Dev <dev@teclado.local>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "teclado na tela para digitar só com o ponteiro")
set(CPACK_PACKAGE_DESCRIPTION
    "Uma janela de teclado que fica acima das outras e nunca toma o foco: clicar\n\
numa tecla, ou repousar o ponteiro sobre ela, digita no programa em uso.\n\
Disposição brasileira, teclas modificadoras fixas, sugestões de palavras e\n\
frases aprendidas, frases rápidas nos dígitos.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Without this the package lands in whatever folder cpack was started from.
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/pacote)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library packages come from what the binary links (dpkg-shlibdeps), not from a list here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The click sound loads libcanberra when it is turned on and plays this theme's button sound;
# without either the keys click in silence.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcanberra0, sound-theme-freedesktop")
include(CPack)
