# Installing with GNUInstallDirs, and the Debian package (make package).
# The programs go to bin; every line driver to <libdir>/rufwacht/<name>/
# (the simulated line's two as sim/), the CAPI 2.0 line's helper to
# libexec/rufwacht, the number helper rufwacht-orte beside it; the programs
# find them there relative to themselves (any DESTDIR) and at the
# configured prefix.
set(rufwacht_libdir ${CMAKE_INSTALL_LIBDIR}/rufwacht)

install(TARGETS rufwacht rufzeige isdnsim capidump rufdde RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS capi11_dll capi20_dll LIBRARY DESTINATION ${rufwacht_libdir}/sim)
install(TARGETS callmonitor_dll LIBRARY DESTINATION ${rufwacht_libdir}/callmonitor)
install(TARGETS capi20_line_dll LIBRARY DESTINATION ${rufwacht_libdir}/capi20)
install(TARGETS rufwacht_capi20 RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/rufwacht)
install(TARGETS mqtt_dll LIBRARY DESTINATION ${rufwacht_libdir}/mqtt)
# The number part (its own package rufwacht-nummern): the helper that
# writes the place tables of unknown callers; it keeps no data of its own.
if(TARGET rufwacht_orte)
    install(TARGETS rufwacht_orte RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/rufwacht
            COMPONENT nummern)
endif()

# The desktop's files: the menu entry, the AppStream metainfo, the icon in
# every size of the hicolor theme, and the manual pages.
install(FILES desktop/org.rufwacht.Rufwacht.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES desktop/org.rufwacht.Rufwacht.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
file(GLOB rufwacht_icon_sizes RELATIVE ${PROJECT_SOURCE_DIR}/app/resources/hicolor
     ${PROJECT_SOURCE_DIR}/app/resources/hicolor/*)
foreach(size ${rufwacht_icon_sizes})
    install(FILES app/resources/hicolor/${size}/org.rufwacht.Rufwacht.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()
foreach(page rufwacht rufzeige isdnsim capidump rufdde)
    install(FILES docs/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rufwacht)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Rufwacht <rufwacht@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ISDN incoming-call monitor with a simulated line")
set(CPACK_PACKAGE_DESCRIPTION
    "Rufwacht shows every incoming call on an ISDN line, a router's call monitor, a CAPI 2.0 line or an MQTT topic, names the caller from its own directory, logs the call, alerts the user and tells other programs.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beyond the libraries the programs link: the fonts of the dialogs, the
# session bus, the text editor's launcher.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, dbus-session-bus | dbus, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcapi20-3, libmosquitto1")
include(CPack)

# The installed tree in a temporary DESTDIR, the desktop's files validated,
# the manual pages formatted, and the package built (the plain build only:
# the sanitizer build's programs are no package).
if(NOT RUFWACHT_SANITIZE)
    rufwacht_script_test(install_tree COMMAND bash ${PROJECT_SOURCE_DIR}/desktop/install_test.sh
                         ${CMAKE_BINARY_DIR} ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_LIBDIR}
                         TIMEOUT 240)
endif()
