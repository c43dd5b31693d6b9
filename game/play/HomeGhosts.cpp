#include "game/play/HomeGhosts.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Sprite.h"

namespace {

// The same slack and arithmetic as timed actions use, so a copy ends on the same frame and
// shows the same values as it did with actions of its own.
constexpr double kTimeEpsilon = 1e-6;

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// Fraction of `duration` done after `elapsed` seconds, 1 once it is over.
float progress(double elapsed, float duration) {
    if (elapsed + kTimeEpsilon >= duration)
        return 1.f;
    return static_cast<float>(elapsed / duration);
}

}  // namespace

HomeGhosts* HomeGhosts::create() {
    auto* ghosts = new HomeGhosts();
    ghosts->autorelease();
    return ghosts;
}

void HomeGhosts::add(eng::Sprite* ghost) {
    if (ghost == nullptr)
        return;
    Ghost entry;
    entry.sprite = ghost;
    entry.startScaleX = ghost->getScaleX();
    entry.startScaleY = ghost->getScaleY();
    entry.startOpacity = ghost->getOpacity();
    ghosts_.push_back(std::move(entry));
}

void HomeGhosts::step(float dt) {
    // Removing a copy runs no game code, so the list cannot change while it is walked; the
    // copies left keep their order.
    size_t kept = 0;
    for (Ghost& ghost : ghosts_) {
        if (advance(ghost, dt))
            ghosts_[kept++] = std::move(ghost);
    }
    ghosts_.resize(kept);
}

bool HomeGhosts::advance(Ghost& ghost, double dt) {
    eng::Sprite& sprite = *ghost.sprite;
    if (sprite.getParent() == nullptr)
        return false;
    ghost.elapsed += dt;
    const float grown = progress(ghost.elapsed, kGrowTime);
    sprite.setScale(lerp(ghost.startScaleX, kEndScale, grown),
                    lerp(ghost.startScaleY, kEndScale, grown));
    if (!ghost.faded) {
        const float faded = progress(ghost.elapsed, kFadeTime);
        ghost.faded = faded >= 1.f;
        const float opacity = lerp(static_cast<float>(ghost.startOpacity), 0.f, faded);
        sprite.setOpacity(static_cast<uint8_t>(std::clamp(std::lround(opacity), 0L, 255L)));
    }
    if (grown < 1.f)
        return true;
    sprite.removeFromParentAndCleanup(true);
    return false;
}
