// Many fast balls in the full board for a minute of game time, stepped as the play scene does.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

// Penetration of a circle into an axis-aligned box (negative when apart).
float penetration(Vec2 centre, float radius, const eng::Rect& box) {
    float dx = std::max({box.minX() - centre.x, 0.f, centre.x - box.maxX()});
    float dy = std::max({box.minY() - centre.y, 0.f, centre.y - box.maxY()});
    if (dx == 0.f && dy == 0.f)
        return radius;  // centre inside the box
    return radius - std::sqrt(dx * dx + dy * dy);
}

TEST_F(PhysicsFixture, TwoHundredBallsAt1500StayInPlayForAMinute) {
    constexpr float kRadius = 8.f;
    constexpr float kSpeed = 1500.f;
    constexpr float kTolerance = 1.f;  // points of overlap allowed at any frame
    const eng::Rect inner{0, 40, 320, 489};
    addWalls(inner);

    // A full 7 x 7 board of 41 x 41 boxes 5 points apart, centred in the play area.
    std::vector<eng::Rect> blocks;
    const Vec2 origin{(320.f - 317.f) / 2, inner.midY() - 317.f / 2};
    for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 7; ++col) {
            Vec2 centre = origin + Vec2(46.f * col + 20.5f, 46.f * row + 20.5f);
            addCell(centre, kBlock);
            blocks.emplace_back(centre.x - 20.5f, centre.y - 20.5f, 41.f, 41.f);
        }
    }

    std::vector<Node*> balls;
    for (int i = 0; i < 200; ++i) {
        float degrees = 10.f + 160.f * static_cast<float>(i) / 199.f;
        float a = degrees * std::numbers::pi_v<float> / 180.f;
        balls.push_back(addBall({160, 80}, {kSpeed * std::cos(a), kSpeed * std::sin(a)}));
    }

    int escapes = 0;
    int wedged = 0;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        step(4);
        for (Node* ball : balls) {
            Vec2 p = ball->getPosition();
            if (p.x < inner.minX() + kRadius - kTolerance ||
                p.x > inner.maxX() - kRadius + kTolerance ||
                p.y < inner.minY() + kRadius - kTolerance ||
                p.y > inner.maxY() - kRadius + kTolerance) {
                if (escapes++ == 0)
                    ADD_FAILURE() << "ball outside the walls at " << p.x << ", " << p.y
                                  << " in frame " << frame;
            }
            for (const eng::Rect& block : blocks) {
                if (penetration(p, kRadius, block) > kTolerance) {
                    if (wedged++ == 0)
                        ADD_FAILURE() << "ball inside a block at " << p.x << ", " << p.y
                                      << " in frame " << frame;
                }
            }
        }
    }
    EXPECT_EQ(escapes, 0);
    EXPECT_EQ(wedged, 0);

    float slowest = kSpeed;
    float fastest = kSpeed;
    for (Node* ball : balls) {
        float speed = bodyOf(ball)->getVelocity().length();
        slowest = std::min(slowest, speed);
        fastest = std::max(fastest, speed);
    }
    EXPECT_GE(slowest, kSpeed * 0.98f);
    EXPECT_LE(fastest, kSpeed * 1.02f);
    EXPECT_FALSE(begins_.empty());
}

}  // namespace
}  // namespace physics_test
