#pragma once
// SDL 2.26's software renderer looks at the triangles of one SDL_RenderGeometry call two at a
// time and turns each pair forming an upright rectangle of one colour into a rectangle copy
// (SDL_RenderCopyF); every other triangle it rasterises on its own. GeometryQuad repeats that
// pairing on the same floats, so the device knows which triangles SDL will rasterise alone.

#include <SDL.h>

namespace eng {

struct GeometryQuad {
    /// Whether SDL takes the triangles `previous` and `current` (three indices into `vertices`
    /// each, `current` right after `previous` in the call) for one rectangle copy. SDL consumes
    /// both triangles of a pair it takes; otherwise it draws `previous` alone and holds
    /// `current` to pair with the next.
    static bool pairs(const SDL_Vertex* vertices, const int* previous, const int* current);
};

}  // namespace eng
