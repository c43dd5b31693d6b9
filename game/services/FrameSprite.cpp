/*
 * Tries the named picture first and falls back to a blank sprite, so a failed load alone never
 * hands callers null.
 */
#include "game/services/FrameSprite.h"

#include "engine/render/Sprite.h"

eng::Sprite* FrameSprite::create(const std::string& name) {
    if (eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(name)) {
        return sprite;
    }
    return eng::Sprite::create();
}

eng::Sprite* FrameSprite::createFromFile(const std::string& file) {
    if (eng::Sprite* sprite = eng::Sprite::create(file)) {
        return sprite;
    }
    return eng::Sprite::create();
}
