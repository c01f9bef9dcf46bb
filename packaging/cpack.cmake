# CPack's Debian package of everything the install rules put under the prefix: the programs,
# the desktop entry, the icons, what packaging/ adds, and whatever later install rules add.
# scripts/package configures a Release build with these and runs cpack.

set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_PACKAGE_NAME kirumeo)
set(CPACK_PACKAGE_VENDOR "The Kirumeo developers")
set(CPACK_PACKAGE_CONTACT "${KIRUMEO_MAINTAINER}")
# The project's version (1.2), which the program shows as 1.02. The package is built from the
# project itself, so the version carries no Debian revision.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "colour a line of text with a gradient as HTML")
set(CPACK_PACKAGE_DESCRIPTION
    "Kirumeo turns a line of text into HTML in which the colour of every
character runs in a gradient from a first colour to a last one: each
character gets its own FONT element with its colour, and an optional outer
element carries a size, a font face and further attributes.

The desktop program, with a Japanese interface, puts the markup on the
clipboard or shows it as source and rendered; kirumeo-cli gives scripts the
same markup, one line per input line.")

# kirumeo_<version>_<architecture>.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KIRUMEO_HOMEPAGE_URL}")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries come from dpkg-shlibdeps on the installed binaries. Beyond them: Qt's X11
# platform plugin, without which the window cannot open (the Qt libraries only recommend it);
# and as recommendations the Japanese translation of Qt's own dialogs and a Japanese font for
# the interface.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-translations-l10n, fonts-ipafont-gothic | fonts-noto-cjk | fonts-vlgothic")

include(CPack)
