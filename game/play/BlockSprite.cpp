#include "game/play/BlockSprite.h"

#include "engine/base/Services.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Random.h"
#include "engine/render/SpriteFrameCache.h"
#include "game/services/Macros.h"
#include "game/services/SavedKeys.h"

namespace {

// Every block frame has the size of this one.
constexpr const char* kMeasureFrame = "lightblue_5.png";

// The size the block pictures are drawn for, in points; stands in while the frame is missing so
// the board keeps its layout (and the game its turns) with the numbers still shown.
constexpr float kDefaultBlockSize = 41.f;

float cachedWidth = 0.f;
float cachedHeight = 0.f;

void measureBlockFrame() {
    eng::Sprite* probe = eng::Sprite::createWithSpriteFrameName(kMeasureFrame);
    if (probe == nullptr || probe->getContentSize().width <= 0.f ||
        probe->getContentSize().height <= 0.f)
        return;
    cachedWidth = probe->getContentSize().width;
    cachedHeight = probe->getContentSize().height;
}

struct Tier {
    int maxBallTotal;     // inclusive upper bound of the ball total
    int extraBallBelow;   // kind roll below this: extra-ball pickup
    int doublingPercent;  // doubling roll below this: value 2 x ball total
};

constexpr Tier kTiers[] = {{50, 15, 30}, {100, 10, 35}, {150, 1, 40}};
constexpr Tier kTopTier = {0, 0, 45};

const Tier& tierFor(int ballTotal) {
    for (const Tier& tier : kTiers) {
        if (ballTotal <= tier.maxBallTotal)
            return tier;
    }
    return kTopTier;
}

// The fourth skin brings more coins and extra balls, whatever the tier.
constexpr int kCoinSkin = 14;
constexpr int kCoinAbove = 98;
constexpr int kCoinAboveWithSkin = 95;
constexpr int kExtraBallBelowWithSkin = 17;

}  // namespace

float BlockSprite::getContentWidth() {
    if (cachedWidth == 0.f)
        measureBlockFrame();
    return cachedWidth > 0.f ? cachedWidth : kDefaultBlockSize;
}

float BlockSprite::getContentHeight() {
    if (cachedHeight == 0.f)
        measureBlockFrame();
    return cachedHeight > 0.f ? cachedHeight : kDefaultBlockSize;
}

const char* BlockSprite::frameNameForValue(int value) {
    if (value <= 5)
        return "lightblue_5.png";
    if (value <= 10)
        return "darkblue_10.png";
    if (value <= 15)
        return "green_15.png";
    if (value <= 20)
        return "orange_20.png";
    if (value <= 30)
        return "red_30.png";
    if (value <= 50)
        return "purple_50.png";
    return "pink_100 .png";
}

BlockSprite* BlockSprite::create(int row, int col) {
    auto* block = new BlockSprite();
    block->row = row;
    block->col = col;
    block->rollContent();
    const char* frame = block->kind == BlockKind::Coin        ? kCoinFrame
                        : block->kind == BlockKind::ExtraBall ? kExtraBallFrame
                                                              : frameNameForValue(block->value);
    if (!block->init()) {
        delete block;
        return nullptr;
    }
    if (!block->initWithSpriteFrameName(frame)) {
        // Without its picture the cell stays an invisible cell of the usual size, so the board
        // keeps playing with its numbers shown (the frame cache has said what is missing).
        block->setContentSize(eng::Size(getContentWidth(), getContentHeight()));
    }
    block->autorelease();
    return block;
}

void BlockSprite::rollContent() {
    eng::Random& random = *eng::services().random;
    const int total = Macros::getInstance()->ballTotal;
    // Both rolls are drawn for every cell, before anything is decided.
    const int kindRoll = random.uniform(100);
    const int doublingRoll = random.uniform(100);

    const Tier& tier = tierFor(total);
    int extraBallBelow = tier.extraBallBelow;
    int coinAbove = kCoinAbove;
    if (eng::services().store->getInteger(SavedKeys::monsterCurrent) == kCoinSkin) {
        coinAbove = kCoinAboveWithSkin;
        extraBallBelow = kExtraBallBelowWithSkin;
    }

    if (kindRoll > coinAbove) {
        kind = BlockKind::Coin;
        value = 1;
    } else if (kindRoll < extraBallBelow) {
        kind = BlockKind::ExtraBall;
        value = 1;
    } else {
        kind = BlockKind::Number;
        value = doublingRoll < tier.doublingPercent ? 2 * total : total + random.uniform(2);
    }
}

void BlockSprite::updateTexture(int newValue) {
    setSpriteFrame(frameNameForValue(newValue));
}
