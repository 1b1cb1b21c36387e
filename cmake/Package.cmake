# Installing the game and packaging it for Debian (scripts/package): the executable on the PATH, its
# assets under share/vexa (where an installed executable looks for them), a desktop entry and an icon.
include(GNUInstallDirs)

install(TARGETS vexa RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${VEXA_SOURCE_ASSETS}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vexa)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/vexa.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/vexa.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexa)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Vexa developers <vexa@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual action game: walk, hold up the shield, send the bullets back")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Walk through short 3D levels, steer with the mouse or a finger, hold up the shield and reflect\n"
       "the enemies' bullets back at them. Also runs headless for automation (vexa --help).")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the executable links (SDL2, Bullet, Box2D, SQLite, ...) come from dpkg-shlibdeps,
# with the versions Debian's symbols files ask for. SDL loads the GL driver at run time, and the
# game opens SDL, SDL_mixer and libcurl when it first needs them, so those are named by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl1, libgl1, libsdl2-2.0-0 (>= 2.26), libsdl2-mixer-2.0-0 (>= 2.6), libcurl4 (>= 7.85)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_STRIP_FILES ON)
include(CPack)
