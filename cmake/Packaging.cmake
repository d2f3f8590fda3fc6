# Desktop integration and the Debian package: cmake --install puts the program, its menu entry
# and its icon under the prefix; cpack -G DEB packs the same files for /usr.
include(GNUInstallDirs)

install(FILES ${PROJECT_SOURCE_DIR}/assets/trevalo1.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/assets/trevalo1-touchstone.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
  RENAME trevalo1.xml)
install(FILES ${PROJECT_SOURCE_DIR}/assets/trevalo1-icon.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
  RENAME trevalo1.png)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trevalo1)
set(CPACK_PACKAGE_VENDOR "Trevalo1 developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Calcolatore per quadripoli lineari dati dai parametri z, con interfaccia in italiano.\n"
  "Calcola impedenza d'ingresso e d'uscita, potenza sul carico e tensioni alle porte, e trova\n"
  "la reattanza del generatore e il carico coniugato per cui la potenza sul carico è massima.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Trevalo1 developers")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The shared libraries (Qt 6 Core, Gui, Widgets, Charts, oneTBB, the C and C++ runtimes) come from
# dpkg-shlibdeps with their minimum versions; what the program loads at run time without
# linking it, the platform plugins, Qt's Italian translations and the window's font, is named
# here.
find_program(TREVALO1_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TREVALO1_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-liberation2")
else()
  string(CONCAT CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6core6, libqt6gui6, libqt6widgets6, libqt6charts6, libtbb12, qt6-qpa-plugins, "
    "qt6-translations-l10n, fonts-liberation2")
endif()

include(CPack)
