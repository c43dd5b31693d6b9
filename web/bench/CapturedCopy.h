#pragma once
// One copy of a captured frame (web/FrameCapture.h) as a bare SDL program draws it, and its line
// in the capture's list: "texture srcX srcY srcW srcH dstX dstY dstW dstH degrees flip r g b a
// add" (texture -1: a filled rectangle; add 1: additive blending).

#include <SDL.h>

#include <cstdio>
#include <istream>
#include <string>

struct CapturedCopy {
    int texture = -1;
    SDL_Rect src{};
    SDL_FRect dst{};
    double degrees = 0.0;
    int flip = SDL_FLIP_NONE;
    SDL_Color color{};
    bool add = false;

    /// The copy's line, newline included.
    std::string line() const {
        char text[256];
        std::snprintf(text, sizeof text,
                      "%d %d %d %d %d %.3f %.3f %.3f %.3f %.4f %d %d %d %d %d %d\n", texture, src.x,
                      src.y, src.w, src.h, dst.x, dst.y, dst.w, dst.h, degrees, flip, color.r,
                      color.g, color.b, color.a, add ? 1 : 0);
        return text;
    }
    /// Reads the next copy from `in`; false when what follows is not one.
    bool read(std::istream& in) {
        int r = 0, g = 0, b = 0, a = 0, additive = 0;
        if (!(in >> texture >> src.x >> src.y >> src.w >> src.h >> dst.x >> dst.y >> dst.w >>
              dst.h >> degrees >> flip >> r >> g >> b >> a >> additive))
            return false;
        color = {Uint8(r), Uint8(g), Uint8(b), Uint8(a)};
        add = additive != 0;
        return texture >= -1;
    }
};
