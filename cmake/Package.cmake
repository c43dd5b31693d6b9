# CPack: a .deb (installing under /usr, its dependencies computed by dpkg-shlibdeps) and a
# .tar.gz of the install tree, which runs from wherever it is unpacked. `cpack` in a build folder
# writes both; .ci/run builds, checks, installs and removes the .deb.
set(TESS_MAINTAINER "The Tessavil developers <dev@tessavil.org>" CACHE STRING
    "The packages' maintainer, name and address")

# Debian wants its copyright file and a gzipped changelog in the package's doc folder.
# The Debian changelog names this release and points at CHANGELOG.md beside it.
configure_file("${PROJECT_SOURCE_DIR}/dist/debian/changelog.in" "${CMAKE_BINARY_DIR}/dist/changelog"
               @ONLY)
set(tess_changelog_gz "${CMAKE_BINARY_DIR}/dist/changelog.gz")
add_custom_command(
    OUTPUT "${tess_changelog_gz}"
    COMMAND gzip -9n -c "${CMAKE_BINARY_DIR}/dist/changelog" > "${tess_changelog_gz}"
    DEPENDS "${CMAKE_BINARY_DIR}/dist/changelog"
    COMMENT "gzip changelog.gz")
add_custom_target(tess_changelog ALL DEPENDS "${tess_changelog_gz}")
install(FILES "${tess_changelog_gz}" "${PROJECT_SOURCE_DIR}/dist/debian/copyright"
        DESTINATION share/doc/tessavil COMPONENT game)

set(CPACK_PACKAGE_NAME tessavil)
set(CPACK_PACKAGE_VENDOR "The Tessavil developers")
set(CPACK_PACKAGE_CONTACT "${TESS_MAINTAINER}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${TESS_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait arcade game of balls and numbered blocks")
# One string (a CMake list would lose the semicolons); Debian wraps lines at 80 columns.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Aim from the launcher at the bottom of the screen and fire a volley of\n"
       "balls up into a board of numbered blocks: every hit lowers a block's\n"
       "number, and a block at zero breaks. When the last ball is home the board\n"
       "moves down a row, and the game is lost when a numbered block reaches the\n"
       "bottom. Coins buy ball skins, each with one trait in play.\n"
       ".\n"
       "The package also holds the game as a library and a jar for Java hosts.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME "tessavil-${PROJECT_VERSION}-${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# "games" would want the program in /usr/games, which is not on every PATH (root's, for one).
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Only the archive is laid out relative to its root; the .deb installs under /usr.
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/PackageGenerator.cmake")
include(CPack)
