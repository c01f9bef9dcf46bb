# CPack's Debian packages of what the install rules put under the prefix, one per component:
# kirumeo-cli (the command line, its manual page and completion) and kirumeo (the desktop
# program, the preview module, the desktop entry, the icons, the metadata). scripts/package
# runs cpack on a built tree.

set(CPACK_GENERATOR DEB)
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_PACKAGE_NAME kirumeo)
set(CPACK_PACKAGE_VENDOR "The Kirumeo developers")
set(CPACK_PACKAGE_CONTACT "${KIRUMEO_MAINTAINER}")
# The project's version (1.2), as --version and the manual pages write it; the version page
# and the settings file's header show it by their own rule (1.02). The packages are built from
# the project itself, so the version carries no Debian revision.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli desktop)
set(CPACK_DEBIAN_CLI_PACKAGE_NAME kirumeo-cli)
set(CPACK_DEBIAN_DESKTOP_PACKAGE_NAME kirumeo)
# The first line of each is the package's summary.
set(CPACK_DEBIAN_CLI_DESCRIPTION
    "colour text with a gradient as HTML, BBCode or terminal markup
kirumeo-cli turns each line of text into markup in which the colour of
every character runs through a gradient: two colours, or up to 16 colour
stops with positions and named presets, mixed by the classic per-character
rule or in sRGB, linear light, OKLab, OKLCH or HSL.

It writes HTML (FONT or span elements), BBCode, MiniMessage or 24-bit ANSI
terminal colours; colours code units or whole grapheme clusters (a letter
with its accents, an emoji sequence); can leave white space uncoloured and
merge runs of one colour; and reads the text from its arguments, standard
input or files, in UTF-8 or any encoding iconv knows.

The desktop program is in the package kirumeo.")
set(CPACK_DEBIAN_DESKTOP_DESCRIPTION
    "desktop program that colours text with a gradient as markup
Kirumeo is a desktop program with a Japanese interface. Type a line of text,
give its first and last colour (as #RRGGBB, from the colour dialog or with
sliders), and get markup in which the colour of every character runs
through a gradient: on the clipboard, also as HTML for rich editors, or in
a result window that shows it as source and rendered and saves it.

An options window adds up to 16 colour stops with positions, presets, the
colour space (sRGB, linear light, OKLab, OKLCH, HSL), the format (HTML FONT
or span, BBCode, MiniMessage, ANSI colours), grapheme clusters as units,
uncoloured white space and merged runs; a live strip under the main window
draws the gradient while typing.

The command-line tool is in the package kirumeo-cli.")

# <package>_<version>_<architecture>.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KIRUMEO_HOMEPAGE_URL}")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries come from dpkg-shlibdeps on the installed binaries of each package. Beyond
# them, the desktop program needs Qt's X11 platform plugin, without which the window cannot
# open (the Qt libraries only recommend it), and a Japanese font, without which every label is
# a row of boxes; it recommends the Japanese translation of Qt's own dialogs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_DESKTOP_PACKAGE_DEPENDS
    "qt6-qpa-plugins, fonts-ipafont-gothic | fonts-noto-cjk | fonts-vlgothic")
set(CPACK_DEBIAN_DESKTOP_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_DESKTOP_PACKAGE_SUGGESTS "kirumeo-cli")
set(CPACK_DEBIAN_DESKTOP_PACKAGE_SECTION x11)

include(CPack)
