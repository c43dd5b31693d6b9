#pragma once
// Two triangles that cover an upright rectangle once, in one colour, with the texture running
// along the screen axes, are drawn as one rectangle copy on whole pixels: the software renderer's
// fast path (SDL's blitters are many times faster per pixel than its triangle rasteriser), and
// what keeps a GL renderer's picture on the same pixels as the software one's.

#include <SDL.h>

#include <cstdint>

namespace eng {

struct RectangleCopy {
    /// The texels shown, in texture pixels (unused for flat colour).
    SDL_Rect src{};
    /// The pixels covered: those whose centres the two triangles cover.
    SDL_FRect dst{};
    /// How the texels are mirrored.
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    /// The one colour (tint times opacity) of every corner.
    SDL_Color color{};

    /// Whether the two triangles `v` (three corners each, positions in output pixels) can be
    /// drawn as one copy, filling `out` when they can. `texW` x `texH` is the texture's size in
    /// pixels (0 x 0 for flat colour), `outW` x `outH` the output's. Rectangles that would be
    /// stretched or mirrored past the output's edge, or whose texels reach past the texture's,
    /// are refused: the triangle path draws only what shows and decides what lies outside.
    static bool fromTriangles(const SDL_Vertex* const (&v)[6], int texW, int texH, int outW,
                              int outH, RectangleCopy& out);

    /// `color` as one number, red in the top byte and alpha in the lowest.
    uint32_t packedColor() const;

    /// Draws the copy of `texture` (null: a flat fill) through `renderer`, from `tinted` (the
    /// region with the colour already applied) when it is not null. False when SDL refused.
    bool draw(SDL_Renderer* renderer, SDL_Texture* texture, SDL_Texture* tinted) const;
};

}  // namespace eng
