#include "engine/device/GeometryQuad.h"

#include <cstring>

namespace eng {

namespace {

// Of the three corners `k`, the one SDL takes for the top-left (`topLeft`) or bottom-right.
int corner(const SDL_Vertex* v, const int* k, bool topLeft) {
    auto before = [&](int a, int b) {
        const SDL_FPoint& p = v[a].position;
        const SDL_FPoint& q = v[b].position;
        return topLeft ? (p.x <= q.x && p.y <= q.y) : (p.x >= q.x && p.y >= q.y);
    };
    if (before(k[0], k[1]))
        return before(k[0], k[2]) ? k[0] : k[2];
    return before(k[1], k[2]) ? k[1] : k[2];
}

// The corner of `k` that is neither a nor b (the last one when all are).
int third(const int* k, int a, int b) {
    if (k[0] != a && k[0] != b)
        return k[0];
    if (k[1] != a && k[1] != b)
        return k[1];
    return k[2];
}

bool sameColor(const SDL_Color& a, const SDL_Color& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

bool GeometryQuad::pairs(const SDL_Vertex* v, const int* previous, const int* current) {
    int shared = 0;
    for (int j = 0; j < 3; ++j) {
        const int p = previous[j];
        if (p == current[0] || p == current[1] || p == current[2])
            ++shared;
    }
    if (shared != 2)
        return false;
    const int a = corner(v, current, true);
    const int b = corner(v, current, false);
    const int c = third(current, a, b);
    const int c2 = third(previous, a, b);
    const SDL_FPoint& pa = v[a].position;
    const SDL_FPoint& pb = v[b].position;
    auto rightAngle = [&](const SDL_FPoint& pc) {
        return (pa.x == pc.x && pb.y == pc.y) || (pa.y == pc.y && pb.x == pc.x);
    };
    return rightAngle(v[c].position) && rightAngle(v[c2].position) &&
           sameColor(v[a].color, v[b].color) && sameColor(v[a].color, v[c].color) &&
           sameColor(v[a].color, v[c2].color);
}

}  // namespace eng
