#pragma once
// SDL's software renderer tints, fades and blends a 1:1 copy with a generic per-pixel blitter,
// several times slower than its plain one, and blends even a plain copy one pixel at a time. On a
// canvas the device owns (a surface the renderer draws straight into), a picture whose pixels the
// device can read (a texture's own, or a bake's read back) is blended here instead, four pixels
// at a time with SDL's own arithmetic, so the pixels are the very ones SDL would write.

#include <SDL.h>

#include <cstdint>

namespace eng {

struct CanvasBlend {
    /// Whether a copy in `color` is one SDL blends with its modulating blitter (any colour but
    /// opaque white), which blend() repeats.
    static bool modulates(SDL_Color color);

    /// Blends `width` x `height` pixels of `source` (ARGB8888, rows `width` apart) onto `canvas`
    /// (32-bit ARGB8888) with their top-left at (x, y), each tinted and faded by `color`, added
    /// when `additive`, else blended by alpha: byte for byte what SDL_BlitSurface does with the
    /// same colour and opacity modulation. Only pixels inside `clip` (and the canvas) change.
    /// With opaque white it blends as SDL's triangle rasteriser does (SDL_BlitSurface then takes
    /// its plain blitter, which rounds otherwise).
    static void blend(SDL_Surface* canvas, const SDL_Rect& clip, const uint32_t* source, int width,
                      int height, int x, int y, SDL_Color color, bool additive);

    /// Blends `width` x `height` pixels of `source` (ARGB8888, rows `pitch` pixels apart) onto
    /// `canvas` (32-bit ARGB8888) by their alpha alone, untinted and unfaded, with their top-left
    /// at (x, y): what x86 SDL's plain per-pixel-alpha blitter (SDL_BlitSurface with alpha
    /// blending and no modulation) writes, four pixels at a time instead of one. Only pixels
    /// inside `clip` (and the canvas) change. Other SDL builds may round otherwise:
    /// overMatchesSdl() tells.
    static void over(SDL_Surface* canvas, const SDL_Rect& clip, const uint32_t* source, int pitch,
                     int width, int height, int x, int y);
    /// Whether over() writes what this process's SDL blits, checked on a small picture.
    static bool overMatchesSdl();
};

}  // namespace eng
