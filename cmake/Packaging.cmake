# SPDX-License-Identifier: GPL-3.0-or-later
# Desktop integration and the Debian package: cmake --install puts the program, its menu entry,
# its AppStream metadata, its manual page and its icon under the prefix; cpack -G DEB packs the
# same files for /usr, with the copyright file and the changelog that Debian's policy asks for.
include(GNUInstallDirs)

# The reverse-DNS id names the desktop file and the metainfo alike, as AppStream requires.
set(TREVALO1_APP_ID org.example.trevalo1)
set(TREVALO1_MAINTAINER "Trevalo1 developers <trevalo1-dev@lists.example.org>")

install(FILES ${PROJECT_SOURCE_DIR}/assets/${TREVALO1_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/assets/${TREVALO1_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/assets/trevalo1-touchstone.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
  RENAME trevalo1.xml)
install(FILES ${PROJECT_SOURCE_DIR}/assets/trevalo1-icon.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
  RENAME trevalo1.png)

# The manual page and the changelog go compressed, as gzip -9n: the best ratio and no name or
# time stamp, so that the same sources give the same package.
find_program(TREVALO1_GZIP gzip REQUIRED)
set(packaging_dir ${PROJECT_BINARY_DIR}/packaging)
set(compressed)
foreach(pair "assets/trevalo1.1|trevalo1.1" "assets/debian/changelog|changelog")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 name)
  add_custom_command(OUTPUT ${packaging_dir}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${packaging_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${source} ${packaging_dir}/${name}
    COMMAND ${TREVALO1_GZIP} -9nf ${packaging_dir}/${name}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  list(APPEND compressed ${packaging_dir}/${name}.gz)
endforeach()
add_custom_target(trevalo1_packaging_files ALL DEPENDS ${compressed})
install(FILES ${packaging_dir}/trevalo1.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging_dir}/changelog.gz ${PROJECT_SOURCE_DIR}/assets/debian/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/assets/debian/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME trevalo1)

# A stripped install (cpack with CPACK_STRIP_FILES, cmake --install --strip) also drops the
# sections the program never reads, as Debian's dh_strip does. This rule runs after the one
# of app/, which installs the program in bin/.
if(CMAKE_STRIP)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/trevalo1\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trevalo1)
set(CPACK_PACKAGE_VENDOR "Trevalo1 developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Lines of at most 80 characters with their leading blank, as Debian's policy asks; the empty
# line separates the Italian paragraph from the English one.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Calcolatore per quadripoli lineari dati dai parametri z, con interfaccia in\n"
  "italiano. Calcola impedenza d'ingresso e d'uscita, potenza sul carico e\n"
  "tensioni alle porte, e trova la reattanza del generatore e il carico\n"
  "coniugato per cui la potenza sul carico è massima. Legge i quadripoli anche\n"
  "dai file Touchstone.\n"
  "\n"
  "A calculator for linear two-port networks given by their z parameters, with\n"
  "an Italian interface. It computes the input and output impedances, the power\n"
  "in the load and the port voltages, and finds the generator reactance and the\n"
  "conjugate load that give the largest power in the load. It also reads\n"
  "two-ports from Touchstone files.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TREVALO1_MAINTAINER}")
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
