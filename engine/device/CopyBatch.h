#pragma once
// A GL renderer's copies, gathered. SDL turns every rectangle copy and fill into two triangles
// of its own queue, one command and three calls into SDL each. The copies and triangles of one
// draw call, gathered here into one index list over the call's corners, with for each copy the
// very corners, texture coordinates and colours that SDL_RenderCopyF, SDL_RenderCopyExF or
// SDL_RenderFillRectF would queue, reach SDL as one geometry command: the same picture for a
// fraction of the calls. Not for the software renderer, which blits copies rather than
// rasterising them.

#include <SDL.h>

#include <vector>

namespace eng {

struct RectangleCopy;

class CopyBatch {
  public:
    /// Starts a batch over `vertices` (the draw call's corners, in output pixels); copies append
    /// corners of their own to it, and end() takes them off again.
    void begin(std::vector<SDL_Vertex>& vertices);
    /// Adds `copy` of a texture of `texW` x `texH` pixels (0 x 0: a flat fill) as SDL would
    /// queue it; left out, as SDL leaves it, when it lies wholly outside an output of `outW` x
    /// `outH` pixels.
    void addCopy(const RectangleCopy& copy, int texW, int texH, int outW, int outH);
    /// Adds the triangle of the three corners whose indices start at `corners`, as it is.
    void addTriangle(const int* corners);
    /// True while nothing was added since begin().
    bool empty() const { return indices_.empty(); }
    /// Draws what was added as one geometry command of `texture` (null: flat colour); false
    /// when SDL refused it or nothing was added.
    bool draw(SDL_Renderer* renderer, SDL_Texture* texture) const;
    /// Takes the corners the copies added off the vertices again.
    void end();

  private:
    std::vector<SDL_Vertex>* vertices_ = nullptr;
    size_t ownCorners_ = 0;
    std::vector<int> indices_;
};

}  // namespace eng
