# The Debian package that scripts/package builds with CPack (cpack -G DEB in a
# build configured with KORVEL_PACKAGE=ON and the prefix /usr). Its
# dependencies are computed from the shared libraries it links, plus what
# the editor loads by name: Qt's SVG plugins for the icons and the thesaurus
# data; a spelling dictionary is recommended.
option(KORVEL_PACKAGE "Install the Debian changelog that the package carries" OFF)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvel)
set(CPACK_PACKAGE_VENDOR "The Korvel team")
set(CPACK_PACKAGE_CONTACT "The Korvel team <team@korvel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HTML editor for people who keep a small website by hand")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://korvel.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, mythes-en-us")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "chromium | firefox-esr | www-browser, hunspell-en-us | hunspell-dictionary")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# CPack puts the summary before it as the synopsis.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Korvel edits the HTML source of web pages as plain text in document windows.
Menu commands, a toolbar and assistants put tags around the selection or build
whole tags, links, images and tables. Pages belong to projects: Korvel checks
that they are saved under the site's folder, keeps a backup of every page it
saves, searches and replaces across the site, shows pages in the installed
browsers and uploads the changed files over FTP.")

if(KORVEL_PACKAGE)
  set(changelog ${PROJECT_BINARY_DIR}/changelog.Debian.gz)
  execute_process(COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog.Debian
                  OUTPUT_FILE ${changelog} COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/korvel)
endif()

include(CPack)
