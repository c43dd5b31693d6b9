# The browser build, included by the top CMakeLists.txt: the libraries under the prefix
# scripts/web-deps prints (passed as CMAKE_PREFIX_PATH), given the target names the desktop
# build's find_package calls define, then the engine, the game, what the hosts share, the
# program's pieces and web/.
set(TESS_WEB_PREFIX "${CMAKE_PREFIX_PATH}")

function(tess_web_library target file)
    set(path "${TESS_WEB_PREFIX}/lib/${file}")
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "${path} is missing: run scripts/web-deps")
    endif()
    add_library(${target} STATIC IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${path}"
        INTERFACE_INCLUDE_DIRECTORIES "${TESS_WEB_PREFIX}/include;${TESS_WEB_PREFIX}/include/SDL2")
    if(ARGN)
        set_property(TARGET ${target} PROPERTY INTERFACE_LINK_LIBRARIES ${ARGN})
    endif()
endfunction()

tess_web_library(ZLIB::ZLIB libz.a)
tess_web_library(tess_web_png libpng16.a ZLIB::ZLIB)
tess_web_library(tess_web_freetype libfreetype.a)
tess_web_library(SDL2::SDL2 libSDL2.a)
tess_web_library(SDL2_image::SDL2_image libSDL2_image.a SDL2::SDL2 tess_web_png)
tess_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a SDL2::SDL2 tess_web_freetype)
tess_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a SDL2::SDL2)
tess_web_library(box2d::box2d libbox2d.a)
tess_web_library(PkgConfig::PLIST libplist-2.0.a)
# The browser build starts no threads (see engine/platform/ThreadSupport.h).
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# Packed into the page's file system there.
set(TESS_ASSET_DIR "/assets")

add_subdirectory(engine)
add_subdirectory(game)
add_subdirectory(host)
add_subdirectory(desktop)
add_subdirectory(web)
