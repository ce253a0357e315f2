# The Debian package of the program and the service: `cpack -G DEB` in a build folder makes
# aurelo_<version>_<arch>.deb. Its libraries come from what the executables link
# (dpkg-shlibdeps); the QML modules the screens import are loaded at run time, so they are named
# here. The service's unit is installed but not enabled: `systemctl enable --now aurelo-service`
# turns it on.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME aurelo)
set(CPACK_PACKAGE_VENDOR Aurelo)
set(AURELO_PACKAGE_MAINTAINER "Aurelo <aurelo@localhost>" CACHE STRING
    "The Debian package's maintainer, as name and mail address")
set(CPACK_PACKAGE_CONTACT "${AURELO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Mood journal for the desktop, with its sync service")
# Under the summary above, one line each, which CPack indents.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[Once a day you rate the day from 1 to 10, pick a few tags and write a note,
and Aurelo shows the journal back to you: today and your streak, the history,
week, month and year figures, a yearly report, and some care on a hard day.
The interface is in Simplified Chinese.

The package also holds aurelo-service, the accounts and sync service, with a
systemd unit that is not enabled until you enable it.]=])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS [=[qml6-module-qtqml, qml6-module-qtqml-models, qml6-module-qtqml-workerscript, qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-layouts, qml6-module-qtquick-shapes, qml6-module-qtquick-templates, fonts-noto-cjk]=])
# The heavier font weights, the emoji, a credential store for the session, a portal for the
# file chooser, and Wayland without XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS [=[fonts-noto-cjk-extra, fonts-noto-color-emoji, gnome-keyring, xdg-desktop-portal, qt6-wayland]=])
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/package/prerm
    ${CMAKE_CURRENT_LIST_DIR}/package/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# Installed under DESTDIR with the package's own prefix, so what the install writes (the unit's
# ExecStart) names where the files end up, not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
