# SPDX-License-Identifier: GPL-3.0-or-later
# Installing with GNUInstallDirs, and the Debian packages (make package).
# The programs go to bin; every line driver to <libdir>/rufwacht/<name>/
# (the simulated line's two as sim/), the CAPI 2.0 line's helper to
# libexec/rufwacht, the number helper rufwacht-orte beside it; the programs
# find them there relative to themselves (any DESTDIR) and at the
# configured prefix.
#
# Every file belongs to one install component, and each component is one
# package: "main" is rufwacht (the monitor, rufzeige, the simulated and the
# call-monitor line, MQTT, the tools, the desktop's files); a part that
# brings a library of its own is a component of its own, declared with
# rufwacht_part below. An install() without COMPONENT lands in rufwacht.
set(rufwacht_libdir ${CMAKE_INSTALL_LIBDIR}/rufwacht)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME main)
set(CPACK_COMPONENTS_ALL main)
set(rufwacht_part_recommends)
set(rufwacht_part_suggests)

# The Debian changelog and the manual pages, compressed as Debian ships
# them (gzip -9n: the best compression, no time stamp in the file).
set(rufwacht_gz_dir ${CMAKE_BINARY_DIR}/gz)
set(rufwacht_gz_files)
function(rufwacht_gzip source out)
    add_custom_command(OUTPUT ${rufwacht_gz_dir}/${out}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${rufwacht_gz_dir}
                       COMMAND gzip -9n -c ${source} > ${rufwacht_gz_dir}/${out}
                       DEPENDS ${source} VERBATIM)
    set(rufwacht_gz_files ${rufwacht_gz_files} ${rufwacht_gz_dir}/${out} PARENT_SCOPE)
endfunction()
rufwacht_gzip(${PROJECT_SOURCE_DIR}/debian/changelog changelog.gz)
set(rufwacht_man_pages rufwacht rufzeige isdnsim capidump rufdde)
foreach(page ${rufwacht_man_pages})
    rufwacht_gzip(${PROJECT_SOURCE_DIR}/docs/man/${page}.1 ${page}.1.gz)
endforeach()
add_custom_target(rufwacht_gz ALL DEPENDS ${rufwacht_gz_files})

# Each package's doc folder: the copyright (one for the whole source) and
# the changelog.
function(rufwacht_package_doc package component)
    install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright ${rufwacht_gz_dir}/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endfunction()

# rufwacht_part(COMPONENT RELATION SUMMARY DESCRIPTION): the package
# rufwacht-<COMPONENT> for the files installed with COMPONENT, depending on
# rufwacht of the same version and named in rufwacht's RELATION field
# (Recommends or Suggests). DESCRIPTION is the extended description, its
# lines wrapped below 80 columns.
function(rufwacht_part component relation summary description)
    string(TOUPPER ${component} upper)
    set(package rufwacht-${component})
    set(CPACK_DEBIAN_${upper}_PACKAGE_NAME ${package} PARENT_SCOPE)
    set(CPACK_DEBIAN_${upper}_PACKAGE_DEPENDS "rufwacht (= ${PROJECT_VERSION})" PARENT_SCOPE)
    set(CPACK_DEBIAN_${upper}_DESCRIPTION "${summary}\n${description}" PARENT_SCOPE)
    set(CPACK_COMPONENTS_ALL ${CPACK_COMPONENTS_ALL} ${component} PARENT_SCOPE)
    if(relation STREQUAL Recommends)
        set(rufwacht_part_recommends ${rufwacht_part_recommends} ${package} PARENT_SCOPE)
    elseif(relation STREQUAL Suggests)
        set(rufwacht_part_suggests ${rufwacht_part_suggests} ${package} PARENT_SCOPE)
    else()
        message(FATAL_ERROR "rufwacht_part ${component}: Recommends or Suggests, not ${relation}")
    endif()
    rufwacht_package_doc(${package} ${component})
endfunction()

# --- rufwacht -----------------------------------------------------------------
install(TARGETS rufwacht rufzeige isdnsim capidump rufdde RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS capi11_dll capi20_dll LIBRARY DESTINATION ${rufwacht_libdir}/sim)
install(TARGETS callmonitor_dll LIBRARY DESTINATION ${rufwacht_libdir}/callmonitor)
# MQTT stays in rufwacht: the publisher is linked into the monitor, and the
# mqtt line needs nothing the monitor does not already bring.
install(TARGETS mqtt_dll LIBRARY DESTINATION ${rufwacht_libdir}/mqtt)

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
foreach(page ${rufwacht_man_pages})
    install(FILES ${rufwacht_gz_dir}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
rufwacht_package_doc(rufwacht main)

# --- The parts ----------------------------------------------------------------
# A line of its own is one block: its files with COMPONENT <name>, then
# rufwacht_part with the relation, the summary and the description.
install(TARGETS capi20_line_dll LIBRARY DESTINATION ${rufwacht_libdir}/capi20 COMPONENT capi20)
install(TARGETS rufwacht_capi20 RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/rufwacht
        COMPONENT capi20)
rufwacht_part(capi20 Suggests "CAPI 2.0 line for the Rufwacht call monitor"
"This part lets Rufwacht watch an ISDN line through CAPI 2.0 with
libcapi20: an ISDN card's kernel CAPI in this PC or a router's remote CAPI.
On this line the monitor can also refuse callers with busy and set the
clock from the network's date and time.

It brings the line's driver and the helper program that runs libcapi20 in
a process of its own.")

# Recommended: nearly every router and telephone system today rings SIP
# telephones, so this is the line most users can watch (and refuse on); its
# library, sofia-sip, is small.
install(TARGETS sip_dll LIBRARY DESTINATION ${rufwacht_libdir}/sip COMPONENT sip)
rufwacht_part(sip Recommends "SIP line for the Rufwacht call monitor"
"This part lets Rufwacht watch the calls of a router or telephone system
that rings SIP telephones: the monitor registers there as one more
telephone, with its own user name and password, and sees every call to
the numbers that telephone rings for, with the caller as the network
delivers it. It never answers a call. A caller refused in the monitor is
turned away at every telephone of the number (603 Decline).

It brings the line's driver, on the SIP stack sofia-sip.")

if(TARGET rufwacht_orte)
    install(TARGETS rufwacht_orte RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/rufwacht
            COMPONENT nummern)
    rufwacht_part(nummern Recommends "caller places for the Rufwacht call monitor"
"This part brings libphonenumber to Rufwacht: an unknown caller's
notification names the caller's place (the town, a mobile network, or the
country of a foreign number). A small helper program makes a table of the
own country's places once, with libphonenumber, and the monitor reads only
that table.

Without it the monitor names no places; everything else works as before.")
endif()

# --- The packages -------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_PACKAGE_NAME rufwacht)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Rufwacht Maintainers <maintainers@rufwacht.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Stripped binaries. Their debug symbols stay in the build tree: CPack's
# -dbgsym packages list their files under its temporary folder in md5sums
# and carry no copyright, which lintian rejects.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_MAIN_PACKAGE_NAME rufwacht)
set(CPACK_DEBIAN_MAIN_DESCRIPTION "incoming-call monitor for ISDN lines and routers
Rufwacht shows every incoming call as a line in its window: the caller's
number, the name from its own caller directory and the time. It logs the
calls, starts programs on chosen calls, alerts with its icon, colours and
the Scroll-Lock LED, shows desktop notifications and tells other programs
about each call over D-Bus and MQTT.

This package watches a router's TCP call monitor, the calls another
Rufwacht publishes over MQTT, or the simulated ISDN line it brings along
(isdnsim), so it runs on any machine. The SIP line, the CAPI 2.0 line and
the callers' places from libphonenumber come in packages of their own.")
# Beyond the libraries the programs link: the fonts of the dialogs, the
# session bus, the text editor's launcher, and Qt's Wayland platform, on
# which the monitor runs natively on a Wayland desktop.
set(CPACK_DEBIAN_MAIN_PACKAGE_DEPENDS
    "fonts-dejavu-core, default-dbus-session-bus | dbus-session-bus, xdg-utils, qt6-wayland")
list(JOIN rufwacht_part_recommends ", " CPACK_DEBIAN_MAIN_PACKAGE_RECOMMENDS)
list(JOIN rufwacht_part_suggests ", " CPACK_DEBIAN_MAIN_PACKAGE_SUGGESTS)
include(CPack)

# The installed tree in a temporary DESTDIR, the desktop's files validated,
# the manual pages formatted; the packages built and checked (the plain
# build only: the sanitizer build's programs are no package).
if(NOT RUFWACHT_SANITIZE)
    rufwacht_script_test(install_tree COMMAND bash ${PROJECT_SOURCE_DIR}/desktop/install_test.sh
                         ${CMAKE_BINARY_DIR} ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_LIBDIR}
                         TIMEOUT 240)
    rufwacht_script_test(package COMMAND bash ${PROJECT_SOURCE_DIR}/desktop/package_test.sh
                         ${CMAKE_BINARY_DIR} ${CMAKE_INSTALL_LIBDIR} TIMEOUT 240)
    # The licence lines: scripts/add-spdx on a small tree of its own, and
    # the check that every source file carries its line.
    rufwacht_script_test(spdx_scripts COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/spdx_test.sh
                         TIMEOUT 60)
    add_test(NAME spdx COMMAND ${PROJECT_SOURCE_DIR}/scripts/spdx-check ${PROJECT_SOURCE_DIR})
endif()
