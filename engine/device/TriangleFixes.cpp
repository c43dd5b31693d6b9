/*
 * Rewrites triangle lists ahead of drawing, in two independent passes. One gives triangles with a
 * turned texture vertices of their own; the other cuts triangles whose texture size times area is
 * too large into smaller ones. Both append to the caller's vertices without altering those already
 * there, and build a new index list in `scratch` only once something has to change, otherwise
 * handing back `indices` itself. `indices` must therefore not point into `scratch`, and the result
 * holds only while the array it points to is left alone.
 */
#include "engine/device/TriangleFixes.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// A triangle waiting to be kept or cut; `cuts` counts the quarterings that led to it.
struct Piece {
    SDL_Vertex v[3];
    int cuts;
};

bool inRange(const int (&k)[3], int vertexCount) {
    return k[0] >= 0 && k[1] >= 0 && k[2] >= 0 && k[0] < vertexCount && k[1] < vertexCount &&
           k[2] < vertexCount;
}

SDL_Vertex midpoint(const SDL_Vertex& a, const SDL_Vertex& b) {
    // Symmetric in a and b, so triangles sharing an edge cut it at the very same point.
    auto mix = [](uint8_t p, uint8_t q) { return static_cast<uint8_t>((p + q) / 2); };
    SDL_Vertex m;
    m.position = {(a.position.x + b.position.x) * 0.5f, (a.position.y + b.position.y) * 0.5f};
    // The sums are made as int, so 255 + 255 does not wrap; 255 and 0 give 127.
    m.color = {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b),
               mix(a.color.a, b.color.a)};
    m.tex_coord = {(a.tex_coord.x + b.tex_coord.x) * 0.5f, (a.tex_coord.y + b.tex_coord.y) * 0.5f};
    return m;
}

}  // namespace

const int* TriangleFixes::separateTurnedTriangles(std::vector<SDL_Vertex>& vertices,
                                                  const int* indices, int indexCount,
                                                  std::vector<int>& scratch) {
    // The pair is recognised by its shared vertex indices; upright pictures keep the fast blit.
    const int vertexCount = static_cast<int>(vertices.size());
    bool copied = false;
    for (int t = 0; t + 2 < indexCount; t += 3) {
        const int k[3] = {indices[t], indices[t + 1], indices[t + 2]};
        if (!inRange(k, vertexCount))
            continue;  // SDL rejects the call; nothing to fix
        // These references end at the push_back below, which may move the vertices, so nothing may
        // read them after it.
        const SDL_Vertex& a = vertices[k[0]];
        const SDL_Vertex& b = vertices[k[1]];
        const SDL_Vertex& c = vertices[k[2]];
        const float x1 = b.position.x - a.position.x, y1 = b.position.y - a.position.y;
        const float x2 = c.position.x - a.position.x, y2 = c.position.y - a.position.y;
        const float det = x1 * y2 - x2 * y1;
        // A triangle without area has no texture gradient, and the divisions below would be by
        // zero.
        if (det == 0.f)
            continue;
        const float u1 = b.tex_coord.x - a.tex_coord.x, u2 = c.tex_coord.x - a.tex_coord.x;
        const float v1 = b.tex_coord.y - a.tex_coord.y, v2 = c.tex_coord.y - a.tex_coord.y;
        // How u changes down the screen and v across it; both are zero for upright pictures.
        const float duDy = (x1 * u2 - x2 * u1) / det;
        // For corners (0,0), (0,100), (-100,0) with texture coordinates (0,0), (1,0), (0,1), det
        // is 10000 and duDy is 100 / 10000 = 0.01, so the picture is turned.
        const float dvDx = (v1 * y2 - v2 * y1) / det;
        constexpr float kEpsilon = 1e-7f;
        if (std::fabs(duDy) <= kEpsilon && std::fabs(dvDx) <= kEpsilon)
            continue;
        if (!copied) {
            scratch.assign(indices, indices + indexCount);
            copied = true;
        }
        // Indices 0 1 2 2 1 3 over four vertices become 4 5 6 7 8 9 over ten: the same corners,
        // with none shared.
        for (int j = 0; j < 3; ++j) {
            const SDL_Vertex copy = vertices[k[j]];
            scratch[t + j] = static_cast<int>(vertices.size());
            vertices.push_back(copy);
        }
    }
    return copied ? scratch.data() : indices;
}

TriangleFixes::Split TriangleFixes::splitOversizedTriangles(std::vector<SDL_Vertex>& vertices,
                                                            const int* indices, int indexCount,
                                                            float textureWidth, float textureHeight,
                                                            int outputWidth, int outputHeight,
                                                            std::vector<int>& scratch) {
    // The texel bound is at least the texture's size, so the two halves of a quad are always cut
    // alike and their shared edge gets the same points on both sides.
    const float bound = std::max(textureWidth, textureHeight);
    // How many times over the limit a triangle is; 1 or more means it must be cut. With a 512 x
    // 256 texture and u reaching 2, the texel factor is 1024 rather than the bound of 512.
    auto excess = [&](const SDL_Vertex* v) {
        float texel = bound;
        for (int j = 0; j < 3; ++j) {
            texel = std::max({texel, std::fabs(v[j].tex_coord.x) * textureWidth,
                              std::fabs(v[j].tex_coord.y) * textureHeight});
        }
        const double doubledArea =
            std::fabs(static_cast<double>(v[1].position.x - v[0].position.x) *
                          (v[2].position.y - v[0].position.y) -
                      static_cast<double>(v[2].position.x - v[0].position.x) *
                          (v[1].position.y - v[0].position.y));
        return texel * doubledArea / kTexelAreaLimit;
    };
    // True only when all three corners lie beyond the same side, so a triangle that merely passes
    // a corner of the output is kept, as is one touching an edge.
    auto offScreen = [&](const SDL_Vertex* v) {
        const auto [minX, maxX] = std::minmax({v[0].position.x, v[1].position.x, v[2].position.x});
        const auto [minY, maxY] = std::minmax({v[0].position.y, v[1].position.y, v[2].position.y});
        return maxX < 0.f || maxY < 0.f || minX > static_cast<float>(outputWidth) ||
               minY > static_cast<float>(outputHeight);
    };

    Split result{indices, indexCount, false};
    const int vertexCount = static_cast<int>(vertices.size());
    bool copied = false;
    std::vector<Piece> pieces;
    for (int t = 0; t + 2 < indexCount; t += 3) {
        const int k[3] = {indices[t], indices[t + 1], indices[t + 2]};
        const bool valid = inRange(k, vertexCount);
        Piece whole{{}, 0};
        if (valid) {
            for (int j = 0; j < 3; ++j) whole.v[j] = vertices[k[j]];
        }
        // Invalid indices make SDL refuse the call; non-finite sizes are left as they come.
        const double over = valid ? excess(whole.v) : 0.0;
        // The negated test also lets NaN through uncut, and infinity is excluded because
        // quartering would never bring it below 1.
        if (!(over >= 1.0) || !std::isfinite(over)) {
            if (copied)
                scratch.insert(scratch.end(), k, k + 3);
            continue;
        }
        if (!copied) {
            // All triangles before this one were kept as they were, so their indices are taken
            // over in one go; later unchanged ones are appended singly to keep the drawing order.
            scratch.assign(indices, indices + t);
            copied = true;
        }
        pieces.push_back(whole);
        while (!pieces.empty()) {
            // Taken by value, because the pushes below may move the stack's storage.
            const Piece p = pieces.back();
            pieces.pop_back();
            if (offScreen(p.v))
                continue;
            if (excess(p.v) < 1.0) {
                for (const SDL_Vertex& v : p.v) {
                    scratch.push_back(static_cast<int>(vertices.size()));
                    vertices.push_back(v);
                }
                continue;
            }
            // Bounds the work at four to the power kMaxCuts pieces per triangle; a piece still too
            // large is dropped and reported through leftOut.
            if (p.cuts == kMaxCuts) {
                result.leftOut = true;
                continue;
            }
            // Joining the edge midpoints gives three corner pieces and a middle one, each a
            // quarter of the area and wound like the original. With texture coordinates within 0
            // to 1, an excess of 10 falls to 2.5 and then 0.625, so two rounds suffice.
            const SDL_Vertex ab = midpoint(p.v[0], p.v[1]);
            const SDL_Vertex bc = midpoint(p.v[1], p.v[2]);
            const SDL_Vertex ca = midpoint(p.v[2], p.v[0]);
            const int cuts = p.cuts + 1;
            pieces.push_back({{p.v[0], ab, ca}, cuts});
            pieces.push_back({{ab, p.v[1], bc}, cuts});
            pieces.push_back({{ca, bc, p.v[2]}, cuts});
            pieces.push_back({{ab, bc, ca}, cuts});
        }
    }
    // The pointer is taken only now that the list has stopped growing. The count can be 0 when
    // every piece was off screen or left out.
    if (copied) {
        result.indices = scratch.data();
        result.indexCount = static_cast<int>(scratch.size());
    }
    return result;
}

}  // namespace eng
