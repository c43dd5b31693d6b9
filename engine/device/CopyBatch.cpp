/*
 * Gathers one draw call's rectangles and triangles as indices over a single vertex array and
 * submits them together. begin borrows the caller's vector and notes its length, addCopy appends
 * four corners per visible rectangle, and addTriangle refers to corners by index without adding
 * any. draw passes both arrays to SDL; end cuts the vector back to the noted length, so it must
 * come after draw.
 */
#include "engine/device/CopyBatch.h"

#include "engine/device/RectangleCopy.h"

namespace eng {

namespace {

// Whether `span` [at, at + length) overlaps [0, size), as SDL_HasIntersectionF tells.
bool overlaps(float at, float length, int size) {
    const float from = at > 0.f ? at : 0.f;
    const float to =
        at + length < static_cast<float>(size) ? at + length : static_cast<float>(size);
    // Strict, so touching edges don't count: at 100, length 20, size 100 gives from 100, to 100,
    // false.
    return to > from;
}

}  // namespace

void CopyBatch::begin(std::vector<SDL_Vertex>& vertices) {
    vertices_ = &vertices;
    ownCorners_ = vertices.size();
    indices_.clear();
}

void CopyBatch::addCopy(const RectangleCopy& copy, int texW, int texH, int outW, int outH) {
    const SDL_FRect& d = copy.dst;
    if (!overlaps(d.x, d.w, outW) || !overlaps(d.y, d.h, outH))
        return;
    // As SDL_RenderCopyExF places them: a mirrored copy swaps its corners, not its texels.
    const bool acrossX = (copy.flip & SDL_FLIP_HORIZONTAL) != 0;
    const bool acrossY = (copy.flip & SDL_FLIP_VERTICAL) != 0;
    // Mirrored with x 10 and w 20, minX is 30 and maxX 10, while minU stays paired with minX.
    const float minX = acrossX ? d.x + d.w : d.x, maxX = acrossX ? d.x : d.x + d.w;
    const float minY = acrossY ? d.y + d.h : d.y, maxY = acrossY ? d.y : d.y + d.h;
    float minU = 0.f, minV = 0.f, maxU = 0.f, maxV = 0.f;
    // A flat fill has size 0 x 0; skipping this avoids dividing by zero and leaves its coordinates
    // at 0.
    if (texW > 0 && texH > 0) {
        const SDL_Rect& s = copy.src;
        minU = static_cast<float>(s.x) / static_cast<float>(texW);
        minV = static_cast<float>(s.y) / static_cast<float>(texH);
        maxU = static_cast<float>(s.x + s.w) / static_cast<float>(texW);
        maxV = static_cast<float>(s.y + s.h) / static_cast<float>(texH);
    }
    // Taken before the corners are appended: with 4 vertices present, the copy adds 4 to 7 and
    // indices 4, 5, 6, 4, 6, 7.
    const int first = static_cast<int>(vertices_->size());
    vertices_->push_back({{minX, minY}, copy.color, {minU, minV}});
    vertices_->push_back({{maxX, minY}, copy.color, {maxU, minV}});
    vertices_->push_back({{maxX, maxY}, copy.color, {maxU, maxV}});
    vertices_->push_back({{minX, maxY}, copy.color, {minU, maxV}});
    // SDL's order of a rectangle's two triangles.
    for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(first + k);
}

void CopyBatch::addTriangle(const int* corners) {
    indices_.insert(indices_.end(), corners, corners + 3);
}

bool CopyBatch::draw(SDL_Renderer* renderer, SDL_Texture* texture) const {
    if (indices_.empty())
        return false;
    if (texture) {
        // The corners carry the colours; a renderer that tints geometry too would do it twice.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    return SDL_RenderGeometry(renderer, texture, vertices_->data(),
                              static_cast<int>(vertices_->size()), indices_.data(),
                              static_cast<int>(indices_.size())) == 0;
}

void CopyBatch::end() {
    if (vertices_)
        vertices_->resize(ownCorners_);
    indices_.clear();
}

}  // namespace eng
