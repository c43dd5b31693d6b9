# What `cmake --install` lays out, and CPack packs: the program in bin/, its assets in
# share/tessavil/ (the program finds them from its own folder, so the tree may be moved), the
# library a Java VM loads in lib/jni/, the jar in share/java/, the desktop entry, icons and AppStream
# metainfo, and the licences and README in share/doc/tessavil/.
set(TESS_HOMEPAGE "https://tessavil.org" CACHE STRING
    "Where the project, and docs/screenshots under it, is published (for the AppStream metainfo)")
set(tess_app_id org.tessavil.Tessavil)
configure_file("${PROJECT_SOURCE_DIR}/dist/linux/${tess_app_id}.metainfo.xml.in"
               "${CMAKE_BINARY_DIR}/dist/${tess_app_id}.metainfo.xml" @ONLY)

install(TARGETS tessavil RUNTIME DESTINATION bin COMPONENT game)
install(DIRECTORY "${TESS_ASSET_DIR}/" DESTINATION share/tessavil COMPONENT game)
if(TARGET tessavil_jni)
    # lib/jni, as Debian's Java packages place theirs: on /usr its VMs look there by default,
    # and no linker cache need know the module.
    install(TARGETS tessavil_jni LIBRARY DESTINATION lib/jni COMPONENT game)
endif()
install(FILES "${PROJECT_SOURCE_DIR}/dist/linux/${tess_app_id}.desktop"
        DESTINATION share/applications COMPONENT game)
install(FILES "${CMAKE_BINARY_DIR}/dist/${tess_app_id}.metainfo.xml"
        DESTINATION share/metainfo COMPONENT game)
install(DIRECTORY "${TESS_ICON_DIR}/hicolor" DESTINATION share/icons COMPONENT game)
install(FILES LICENSE CREDITS.md README.md CHANGELOG.md DESTINATION share/doc/tessavil
        COMPONENT game)
install(FILES "${TESS_ASSET_DIR}/fonts/LICENSE.txt" DESTINATION share/doc/tessavil
        RENAME FONTS-LICENSE.txt COMPONENT game)
include(cmake/Package.cmake)
