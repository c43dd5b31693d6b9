// The two triangle work-arounds on bare vertex and index arrays: which triangles they touch, that
// what they hand back draws the same picture (same corners, same texels, same covered area), and
// that neighbouring triangles stay sealed along their shared edge.

#include "engine/device/TriangleFixes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace eng {
namespace {

SDL_Vertex vertex(float x, float y, float u, float v) {
    SDL_Vertex out;
    out.position = {x, y};
    out.color = {255, 255, 255, 255};
    out.tex_coord = {u, v};
    return out;
}

// A quad from (x0, y0) to (x1, y1) in pixels, corners 0 top-left, 1 top-right, 2 bottom-left,
// 3 bottom-right, showing the whole texture upright; `turned` shows it a quarter turn round.
std::vector<SDL_Vertex> quad(float x0, float y0, float x1, float y1, bool turned = false) {
    if (turned) {
        return {vertex(x0, y0, 0, 1), vertex(x1, y0, 0, 0), vertex(x0, y1, 1, 1),
                vertex(x1, y1, 1, 0)};
    }
    return {vertex(x0, y0, 0, 0), vertex(x1, y0, 1, 0), vertex(x0, y1, 0, 1), vertex(x1, y1, 1, 1)};
}

const std::vector<int> kQuadIndices = {0, 1, 2, 1, 3, 2};

bool samePoint(const SDL_FPoint& a, const SDL_FPoint& b) {
    return a.x == b.x && a.y == b.y;
}

bool sameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    return samePoint(a.position, b.position) && samePoint(a.tex_coord, b.tex_coord);
}

double doubledArea(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    return std::fabs(
        static_cast<double>(b.position.x - a.position.x) * (c.position.y - a.position.y) -
        static_cast<double>(c.position.x - a.position.x) * (b.position.y - a.position.y));
}

// ---- separateTurnedTriangles ----

struct TurnCase {
    const char* name;
    std::vector<SDL_Vertex> vertices;
    bool separated;
};

class SeparateTurnedTest : public ::testing::TestWithParam<TurnCase> {};

TEST_P(SeparateTurnedTest, OnlyTrianglesWhosePictureRunsAcrossTheAxesGetVerticesOfTheirOwn) {
    const TurnCase& c = GetParam();
    std::vector<SDL_Vertex> vertices = c.vertices;
    std::vector<int> scratch;
    const int* out =
        TriangleFixes::separateTurnedTriangles(vertices, kQuadIndices.data(), 6, scratch);

    if (!c.separated) {
        EXPECT_EQ(out, kQuadIndices.data());
        EXPECT_EQ(vertices.size(), c.vertices.size());
        return;
    }
    ASSERT_EQ(out, scratch.data());
    ASSERT_EQ(scratch.size(), 6u);
    // Same corners as before, none shared between the two triangles any more.
    std::set<int> used(out, out + 6);
    EXPECT_EQ(used.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        ASSERT_LT(out[i], static_cast<int>(vertices.size()));
        EXPECT_TRUE(sameVertex(vertices[out[i]], c.vertices[kQuadIndices[i]])) << "index " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Quads, SeparateTurnedTest,
    ::testing::Values(TurnCase{"Upright", quad(2, 2, 34, 18), false},
                      // Mirroring keeps the texture along the axes: still one blit.
                      TurnCase{"Mirrored",
                               {vertex(2, 2, 1, 0), vertex(34, 2, 0, 0), vertex(2, 18, 1, 1),
                                vertex(34, 18, 0, 1)},
                               false},
                      TurnCase{"QuarterTurn", quad(2, 2, 34, 18, true), true},
                      // Turned a little: not a rectangle SDL would blit, but its texture runs
                      // across the axes, so it is separated too.
                      TurnCase{"Tilted",
                               {vertex(2, 2, 0, 0), vertex(34, 3, 1, 0.03f), vertex(1, 18, 0, 1),
                                vertex(33, 19, 1, 1)},
                               true}),
    [](const auto& info) { return info.param.name; });

TEST(SeparateTurned, LeavesDegenerateAndOutOfRangeTrianglesAsTheyCame) {
    std::vector<SDL_Vertex> vertices = quad(0, 0, 16, 16, true);
    vertices.push_back(vertex(0, 0, 0, 1));
    vertices.push_back(vertex(8, 8, 1, 0));  // on the line from vertex 0: no area
    const std::vector<int> indices = {0, 1, 2, 0, 4, 5, 0, 1, 99};
    std::vector<int> scratch;
    const int* out = TriangleFixes::separateTurnedTriangles(
        vertices, indices.data(), static_cast<int>(indices.size()), scratch);
    ASSERT_EQ(out, scratch.data());
    EXPECT_NE(std::vector<int>(out, out + 3),
              std::vector<int>(indices.begin(), indices.begin() + 3));
    EXPECT_EQ(std::vector<int>(out + 3, out + 9),
              std::vector<int>(indices.begin() + 3, indices.end()));
    EXPECT_EQ(vertices.size(), 9u);
}

// ---- splitOversizedTriangles ----

struct Drawn {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    bool leftOut = false;
};

Drawn split(std::vector<SDL_Vertex> vertices, const std::vector<int>& indices, float texture,
            int outW, int outH) {
    std::vector<int> scratch;
    const TriangleFixes::Split s = TriangleFixes::splitOversizedTriangles(
        vertices, indices.data(), static_cast<int>(indices.size()), texture, texture, outW, outH,
        scratch);
    Drawn d;
    d.indices.assign(s.indices, s.indices + s.indexCount);
    d.vertices = std::move(vertices);
    d.leftOut = s.leftOut;
    return d;
}

double texelArea(const Drawn& d, int t, float texture) {
    float texel = texture;
    for (int j = 0; j < 3; ++j) {
        const SDL_Vertex& v = d.vertices[d.indices[t + j]];
        texel = std::max(
            {texel, std::fabs(v.tex_coord.x) * texture, std::fabs(v.tex_coord.y) * texture});
    }
    return texel * doubledArea(d.vertices[d.indices[t]], d.vertices[d.indices[t + 1]],
                               d.vertices[d.indices[t + 2]]);
}

TEST(SplitOversized, TrianglesThatFitAreLeftAlone) {
    // 512 x 320 x 480 x 2 is about 1.6 x 10^8, under the limit.
    std::vector<SDL_Vertex> vertices = quad(0, 0, 320, 480);
    std::vector<int> scratch;
    const TriangleFixes::Split s = TriangleFixes::splitOversizedTriangles(
        vertices, kQuadIndices.data(), 6, 512, 512, 320, 480, scratch);
    EXPECT_EQ(s.indices, kQuadIndices.data());
    EXPECT_EQ(s.indexCount, 6);
    EXPECT_FALSE(s.leftOut);
    EXPECT_EQ(vertices.size(), 4u);
}

TEST(SplitOversized, PiecesFitCoverTheWholeAndShowTheSameTexels) {
    // 4096 pixels square showing a 2048 texture: far past the limit, wholly on screen. A small
    // triangle on each side keeps its place.
    std::vector<SDL_Vertex> vertices = quad(0, 0, 4096, 4096);
    vertices.push_back(vertex(1, 1, 0, 0));
    vertices.push_back(vertex(3, 1, 0, 0));
    vertices.push_back(vertex(1, 3, 0, 0));
    std::vector<int> indices = {4, 5, 6};
    indices.insert(indices.end(), kQuadIndices.begin(), kQuadIndices.end());
    indices.insert(indices.end(), {6, 5, 4});

    const Drawn d = split(vertices, indices, 2048, 4096, 4096);
    EXPECT_FALSE(d.leftOut);
    ASSERT_GT(d.indices.size(), indices.size());
    ASSERT_EQ(d.indices.size() % 3, 0u);
    EXPECT_EQ(std::vector<int>(d.indices.begin(), d.indices.begin() + 3),
              (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(std::vector<int>(d.indices.end() - 3, d.indices.end()), (std::vector<int>{6, 5, 4}));

    double area = 0;
    for (size_t t = 3; t + 3 < d.indices.size(); t += 3) {
        EXPECT_LT(texelArea(d, static_cast<int>(t), 2048), TriangleFixes::kTexelAreaLimit);
        area += doubledArea(d.vertices[d.indices[t]], d.vertices[d.indices[t + 1]],
                            d.vertices[d.indices[t + 2]]);
        // The quad shows the texture upright over 4096 pixels: u = x / 4096, v = y / 4096.
        for (int j = 0; j < 3; ++j) {
            const SDL_Vertex& v = d.vertices[d.indices[t + j]];
            EXPECT_FLOAT_EQ(v.tex_coord.x, v.position.x / 4096.f);
            EXPECT_FLOAT_EQ(v.tex_coord.y, v.position.y / 4096.f);
        }
    }
    EXPECT_DOUBLE_EQ(area, 2.0 * 4096 * 4096);
}

TEST(SplitOversized, TheTwoHalvesOfAQuadAreCutAtTheSamePointsAlongTheirDiagonal) {
    const Drawn d = split(quad(0, 0, 4096, 4096), kQuadIndices, 2048, 4096, 4096);
    // The diagonal runs from corner 1 (4096, 0) to corner 2 (0, 4096): x + y = 4096.
    std::set<std::pair<float, float>> first, second;
    for (size_t t = 0; t < d.indices.size(); t += 3) {
        // A piece's half is known from where its centre lies.
        float cx = 0, cy = 0;
        for (int j = 0; j < 3; ++j) {
            cx += d.vertices[d.indices[t + j]].position.x / 3;
            cy += d.vertices[d.indices[t + j]].position.y / 3;
        }
        auto& side = cx + cy < 4096 ? first : second;
        for (int j = 0; j < 3; ++j) {
            const SDL_FPoint p = d.vertices[d.indices[t + j]].position;
            if (p.x + p.y == 4096.f)
                side.insert({p.x, p.y});
        }
    }
    EXPECT_GT(first.size(), 2u);
    EXPECT_EQ(first, second);
}

TEST(SplitOversized, PiecesOffTheScreenAreDroppedAndTheScreenStaysCovered) {
    // A quad of 8192 x 8192 on a 100 x 100 output at its top-left corner.
    const Drawn d = split(quad(0, 0, 8192, 8192), kQuadIndices, 2048, 100, 100);
    double area = 0;
    for (size_t t = 0; t < d.indices.size(); t += 3) {
        const SDL_Vertex& a = d.vertices[d.indices[t]];
        const SDL_Vertex& b = d.vertices[d.indices[t + 1]];
        const SDL_Vertex& c = d.vertices[d.indices[t + 2]];
        area += doubledArea(a, b, c) / 2;
        EXPECT_LE(std::min({a.position.x, b.position.x, c.position.x}), 100.f);
        EXPECT_LE(std::min({a.position.y, b.position.y, c.position.y}), 100.f);
    }
    EXPECT_LT(area, 8192.0 * 8192 / 4);
    EXPECT_GE(area, 100.0 * 100);
}

TEST(SplitOversized, ATriangleStillTooLargeAfterTheDeepestCutIsLeftOut) {
    // 10^8 pixels on a side: a piece cut sixteen times is still past the limit. Only the few
    // pieces over the one-pixel output are cut further, so this stays quick.
    const std::vector<SDL_Vertex> vertices = {vertex(0, 0, 0, 0), vertex(1e8f, 0, 1, 0),
                                              vertex(0, 1e8f, 0, 1)};
    const Drawn d = split(vertices, {0, 1, 2}, 2048, 1, 1);
    EXPECT_TRUE(d.leftOut);
    EXPECT_TRUE(d.indices.empty());
}

TEST(SplitOversized, MalformedTrianglesAreLeftForSdlToRefuse) {
    // An index past the vertices and a corner at infinity: neither is cut, both stay in place
    // after a triangle that is.
    std::vector<SDL_Vertex> vertices = quad(0, 0, 4096, 4096);
    vertices.push_back(vertex(INFINITY, 0, 1, 1));
    const std::vector<int> indices = {0, 1, 2, 0, 1, 42, 0, 1, 4};
    const Drawn d = split(vertices, indices, 2048, 4096, 4096);
    ASSERT_GT(d.indices.size(), indices.size());
    EXPECT_EQ(std::vector<int>(d.indices.end() - 6, d.indices.end()),
              (std::vector<int>{0, 1, 42, 0, 1, 4}));
}

}  // namespace
}  // namespace eng
