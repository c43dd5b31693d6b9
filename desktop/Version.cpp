/*
 * Builds the text in two parts, the program's own version from compile-time strings and then a
 * line of library versions, with both forms of the helper giving the same dotted shape.
 */
#include "desktop/Version.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <box2d/b2_common.h>

#include <cstring>

#include "TessVersion.h"

namespace Version {

namespace {

// The versions of the libraries loaded at run time, which may be newer than the headers.
std::string dotted(int major, int minor, int patch) {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

// A null version reads as "unknown"; versions 2, 28 and 5 give "2.28.5".
std::string dotted(const SDL_version* v) {
    return v ? dotted(v->major, v->minor, v->patch) : "unknown";
}

}  // namespace

std::string text() {
    std::string out = "tessavil " TESS_VERSION;
    // An empty describe string drops the whole git part, leaving no empty brackets.
    if (std::strlen(TESS_GIT_DESCRIBE) > 0)
        out += " (git " TESS_GIT_DESCRIBE ")";
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    out += "\nSDL " + dotted(&sdl) + ", SDL_image " + dotted(IMG_Linked_Version()) + ", SDL_ttf " +
           dotted(TTF_Linked_Version()) + ", SDL_mixer " + dotted(Mix_Linked_Version()) +
           ", Box2D " + dotted(b2_version.major, b2_version.minor, b2_version.revision) + "\n";
    return out;
}

}  // namespace Version
