#include "game/play/BlockSprite.h"

#include "engine/base/Services.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Random.h"
#include "engine/render/SpriteFrameCache.h"
#include "game/rules/BoardRules.h"
#include "game/rules/SkinRules.h"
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
    return create(row, col, rollContent());
}

BlockSprite* BlockSprite::create(int row, int col, CellContent content) {
    auto* block = new BlockSprite();
    block->row = row;
    block->col = col;
    block->kind = content.kind;
    block->value = content.value;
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

CellContent BlockSprite::rollContent() {
    return BoardRules::newCell(
        Macros::getInstance()->ballTotal,
        SkinRules::of(eng::services().store->getInteger(SavedKeys::monsterCurrent)),
        *eng::services().random);
}

void BlockSprite::updateTexture(int newValue) {
    setSpriteFrame(frameNameForValue(newValue));
}
