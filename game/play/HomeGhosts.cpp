#include "game/play/HomeGhosts.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Sprite.h"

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
    for (size_t i = 0; i < ghosts_.size(); ++i) {
        if (!advance(ghosts_[i], dt))
            continue;
        // Until the first copy goes, each stays where it is rather than moving onto itself.
        if (kept != i)
            ghosts_[kept] = std::move(ghosts_[i]);
        ++kept;
    }
    ghosts_.resize(kept);
}

bool HomeGhosts::advance(Ghost& ghost, double dt) {
    eng::Sprite& sprite = *ghost.sprite;
    if (sprite.getParent() == nullptr)
        return false;
    ghost.elapsed += dt;
    const float grown = eng::actionProgress(ghost.elapsed, kGrowTime);
    // At 0.15 s a copy that began at scale 0.3 and opacity 255 has scale 0.75 and opacity 64.
    sprite.setScale(eng::actionLerp(ghost.startScaleX, kEndScale, grown),
                    eng::actionLerp(ghost.startScaleY, kEndScale, grown));
    if (!ghost.faded) {
        const float faded = eng::actionProgress(ghost.elapsed, kFadeTime);
        ghost.faded = faded >= 1.f;
        const float opacity = eng::actionLerp(static_cast<float>(ghost.startOpacity), 0.f, faded);
        sprite.setOpacity(static_cast<uint8_t>(std::clamp(std::lround(opacity), 0L, 255L)));
    }
    if (grown < 1.f)
        return true;
    sprite.removeFromParentAndCleanup(true);
    return false;
}
