#pragma once
// Work-arounds for two faults of SDL 2.26's software triangle renderer, as pure functions over a
// draw call's vertex and index arrays (positions in output pixels, texture coordinates 0..1).
// Each leaves the arrays alone when nothing needs fixing; otherwise it appends vertices of its
// own to `vertices` and writes a new index list into `scratch`. Neither touches a renderer.

#include <SDL.h>

#include <vector>

namespace eng {

struct TriangleFixes {
    /// SDL copies two triangles that share an edge and form an upright rectangle as one
    /// rectangle blit, which cannot turn the picture: a quarter-turned sprite would come out
    /// mirrored. Gives every textured triangle whose picture runs across the screen axes
    /// vertices of its own, so no such pair is found. Returns `indices` when nothing changed,
    /// else `scratch.data()` with the same count. Out-of-range indices are left as they are.
    static const int* separateTurnedTriangles(std::vector<SDL_Vertex>& vertices, const int* indices,
                                              int indexCount, std::vector<int>& scratch);

    struct Split {
        /// `indices` itself when nothing changed, else `scratch.data()`.
        const int* indices = nullptr;
        int indexCount = 0;
        /// A piece was still too large after the deepest cut and was left out.
        bool leftOut = false;
    };
    /// SDL keeps a texel position times four times a triangle's doubled area in 32 bits and
    /// wraps past 2^31, showing other parts of the texture. Cuts every triangle too large for
    /// that (the texture's pixel size is `textureWidth` x `textureHeight`) into quarters at its
    /// edge midpoints until each piece fits, dropping pieces wholly outside an output of
    /// `outputWidth` x `outputHeight` pixels; the pieces keep the triangle's place in the list.
    /// Two triangles sharing an edge are cut at the same points along it.
    static Split splitOversizedTriangles(std::vector<SDL_Vertex>& vertices, const int* indices,
                                         int indexCount, float textureWidth, float textureHeight,
                                         int outputWidth, int outputHeight,
                                         std::vector<int>& scratch);

    /// The largest texel position times doubled area (pixels) a piece may have: 2^28, leaving a
    /// factor of two below SDL's limit for rounding.
    static constexpr double kTexelAreaLimit = 268435456.0;
    /// How many times a triangle may be quartered. Pieces off the screen are dropped, so only
    /// the few over it are cut again: sixteen cuts cover pictures millions of pixels across.
    static constexpr int kMaxCuts = 16;
};

}  // namespace eng
