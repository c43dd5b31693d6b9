#include "engine/device/RectangleCopy.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// One texel or pixel in 64: corners this close to an edge sit on it (transforms built from
// sines and cosines leave such dust on upright quads).
constexpr float kOnEdge = 1.f / 64;

bool sameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Rectangles reaching further than this from the canvas are left to the triangle path, which
// cuts them safely; pixel edges of the rest fit an int with room to spare.
constexpr float kFar = 16777216.f;

// The first pixel whose centre lies at or past `at`: a copy covers the same pixels as the two
// triangles would, those whose centres lie inside.
int pixelEdge(float at) {
    return static_cast<int>(std::ceil(at - 0.5f));
}

}  // namespace

bool RectangleCopy::fromTriangles(const SDL_Vertex* const (&v)[6], int texW, int texH, int outW,
                                  int outH, RectangleCopy& out) {
    float minX = v[0]->position.x, maxX = minX, minY = v[0]->position.y, maxY = minY;
    for (const SDL_Vertex* p : v) {
        minX = std::min(minX, p->position.x);
        maxX = std::max(maxX, p->position.x);
        minY = std::min(minY, p->position.y);
        maxY = std::max(maxY, p->position.y);
    }
    if (!(maxX - minX > kOnEdge) || !(maxY - minY > kOnEdge) || !(minX > -kFar) || !(maxX < kFar) ||
        !(minY > -kFar) || !(maxY < kFar)) {
        return false;
    }
    // Corners are numbered 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right; texel
    // coordinates are kept per side.
    int corners[2] = {0, 0};
    float sideU[2] = {0.f, 0.f}, sideV[2] = {0.f, 0.f};
    bool seenU[2] = {false, false}, seenV[2] = {false, false};
    for (int i = 0; i < 6; ++i) {
        const SDL_Vertex& p = *v[i];
        if (!sameColor(p.color, v[0]->color))
            return false;
        int right = 0, bottom = 0;
        if (std::fabs(p.position.x - minX) <= kOnEdge)
            right = 0;
        else if (std::fabs(p.position.x - maxX) <= kOnEdge)
            right = 1;
        else
            return false;
        if (std::fabs(p.position.y - minY) <= kOnEdge)
            bottom = 0;
        else if (std::fabs(p.position.y - maxY) <= kOnEdge)
            bottom = 1;
        else
            return false;
        corners[i / 3] |= 1 << (right | bottom << 1);
        if (texW > 0) {
            const float u = p.tex_coord.x * static_cast<float>(texW);
            const float w = p.tex_coord.y * static_cast<float>(texH);
            if (!seenU[right]) {
                sideU[right] = u;
                seenU[right] = true;
            } else if (!(std::fabs(sideU[right] - u) <= kOnEdge)) {
                return false;
            }
            if (!seenV[bottom]) {
                sideV[bottom] = w;
                seenV[bottom] = true;
            } else if (!(std::fabs(sideV[bottom] - w) <= kOnEdge)) {
                return false;
            }
        }
    }
    // Each triangle has three distinct corners, and the two leave out opposite ones: they meet
    // along a diagonal and cover the rectangle exactly once.
    const int left0 = 15 & ~corners[0], left1 = 15 & ~corners[1];
    auto single = [](int m) { return m != 0 && (m & (m - 1)) == 0; };
    if (!single(left0) || !single(left1) ||
        ((left0 | left1) != 0b1001 && (left0 | left1) != 0b0110))
        return false;

    const int x0 = pixelEdge(minX), x1 = pixelEdge(maxX);
    const int y0 = pixelEdge(minY), y1 = pixelEdge(maxY);
    out.dst = {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
               static_cast<float>(y1 - y0)};
    out.color = v[0]->color;
    if (texW <= 0)
        return true;

    // Texel edges, mirrored where the texture runs right to left or bottom to top.
    auto span = [](float from, float to, int size, int& start, int& length, bool& mirrored) {
        mirrored = from > to;
        const float lo = std::min(from, to), hi = std::max(from, to);
        if (!(lo >= -kOnEdge) || !(hi <= static_cast<float>(size) + kOnEdge))
            return false;  // past the edge: the triangle path decides what shows there
        int a = static_cast<int>(std::lround(lo)), b = static_cast<int>(std::lround(hi));
        if (a == b) {
            // Narrower than a texel: the one texel under it, stretched.
            a = std::clamp(static_cast<int>(std::floor(lo)), 0, size - 1);
            b = a + 1;
        }
        start = a;
        length = b - a;
        return true;
    };
    bool mirrorX = false, mirrorY = false;
    if (!span(sideU[0], sideU[1], texW, out.src.x, out.src.w, mirrorX) ||
        !span(sideV[0], sideV[1], texH, out.src.y, out.src.h, mirrorY)) {
        return false;
    }
    out.flip = static_cast<SDL_RendererFlip>((mirrorX ? SDL_FLIP_HORIZONTAL : 0) |
                                             (mirrorY ? SDL_FLIP_VERTICAL : 0));
    // SDL stretches or mirrors a rectangle reaching past the canvas through a scratch surface
    // of its whole size, every time: the triangle path only touches what shows.
    const bool reshaped = out.src.w != x1 - x0 || out.src.h != y1 - y0 || out.flip != SDL_FLIP_NONE;
    if (reshaped && (x0 < 0 || y0 < 0 || x1 > outW || y1 > outH))
        return false;
    return true;
}

uint32_t RectangleCopy::packedColor() const {
    return static_cast<uint32_t>(color.r) << 24 | static_cast<uint32_t>(color.g) << 16 |
           static_cast<uint32_t>(color.b) << 8 | color.a;
}

bool RectangleCopy::draw(SDL_Renderer* renderer, SDL_Texture* texture, SDL_Texture* tinted) const {
    const RectangleCopy& c = *this;
    if (!texture) {
        SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
        return SDL_RenderFillRectF(renderer, &c.dst) == 0;
    }
    if (tinted) {
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_GetTextureBlendMode(texture, &blend);
        SDL_SetTextureBlendMode(tinted, blend);
        // A bake of the stretch alone is tinted when drawn for copies of another colour.
        SDL_SetTextureColorMod(tinted, 255, 255, 255);
        SDL_SetTextureAlphaMod(tinted, 255);
        return SDL_RenderCopyF(renderer, tinted, nullptr, &c.dst) == 0;
    }
    SDL_SetTextureColorMod(texture, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(texture, c.color.a);
    if (c.flip == SDL_FLIP_NONE)
        return SDL_RenderCopyF(renderer, texture, &c.src, &c.dst) == 0;
    return SDL_RenderCopyExF(renderer, texture, &c.src, &c.dst, 0.0, nullptr, c.flip) == 0;
}

}  // namespace eng
