#include "host/AdOverlay.h"

#include <string>

#include "engine/core/Director.h"
#include "engine/device/RenderDevice.h"
#include "engine/render/Label.h"
#include "game/services/AssetNames.h"

namespace {

constexpr const char* kFont = AssetNames::kBoldFont;
constexpr eng::Size kPanelSize(260.f, 200.f);
constexpr float kCloseSide = 34.f;
constexpr float kCloseInset = 8.f;

constexpr eng::Color4B kShade{0, 0, 0, 190};
constexpr eng::Color4B kPanel{36, 44, 72, 255};
constexpr eng::Color4B kPanelEdge{244, 196, 48, 255};
constexpr eng::Color4B kCloseWaiting{96, 104, 128, 255};
constexpr eng::Color4B kCloseReady{72, 186, 110, 255};

void fillRect(eng::RenderDevice& device, const eng::Affine& toWorld, const eng::Rect& r,
              eng::Color4B color, uint8_t opacity) {
    // The product is computed as int, so it does not wrap at 255 before the division: alpha 190 at
    // opacity 128 gives 95.
    color.a = static_cast<uint8_t>(color.a * opacity / 255);
    const eng::Vertex quad[4] = {
        {toWorld.apply({r.minX(), r.minY()}), color},
        {toWorld.apply({r.maxX(), r.minY()}), color},
        {toWorld.apply({r.maxX(), r.maxY()}), color},
        {toWorld.apply({r.minX(), r.maxY()}), color},
    };
    // Two triangles that share the diagonal from corner 0 to corner 2.
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    device.drawTriangles(nullptr, quad, 4, indices, 6, eng::BlendMode::Alpha);
}

eng::Label* addText(eng::Node* parent, const std::string& text, float size, eng::Vec2 at) {
    eng::Label* label = eng::Label::createWithTTF(text, kFont, size);
    label->setPosition(at);
    parent->addChild(label);
    return label;
}

}  // namespace

// A plain ad starts at 0 and so does a rewarded one with a zero or negative countdown; the latter
// counts as watched from the start.
AdOverlay::AdOverlay(bool rewarded, int countdownFrames, std::function<void()> onClose)
    : rewarded_(rewarded),
      framesLeft_(rewarded && countdownFrames > 0 ? countdownFrames : 0),
      onClose_(std::move(onClose)) {}

AdOverlay* AdOverlay::create(bool rewarded, int countdownFrames, std::function<void()> onClose) {
    auto* overlay = new AdOverlay(rewarded, countdownFrames, std::move(onClose));
    if (!overlay->init() || !overlay->setUp()) {
        // Deleted directly, because the overlay has not been handed to the autorelease pool yet.
        delete overlay;
        return nullptr;
    }
    overlay->autorelease();
    return overlay;
}

bool AdOverlay::setUp() {
    eng::Director* director = eng::Director::getInstance();
    const eng::Size visible = director ? director->getVisibleSize() : eng::Size(320.f, 480.f);
    const eng::Vec2 origin = director ? director->getVisibleOrigin() : eng::Vec2();
    setPosition(origin);
    // The size must be set before panel() is used, since the panel is centred in it. At 320 by 480
    // the panel spans x 30 to 290 and y 140 to 340, which puts the close button's corner at (248,
    // 298).
    setContentSize(visible);

    const eng::Rect box = panel();
    addText(this, "Advertisement", 24, {box.midX(), box.maxY() - 62});
    status_ = addText(this, "", 13, {box.midX(), box.minY() + 70});
    const eng::Rect close = closeButtonInNode();
    addText(this, "X", 18, {close.midX(), close.midY()});
    showCountdown();
    return true;
}

void AdOverlay::onEnter() {
    eng::Node::onEnter();
    // Updates are requested only while there is something to count, so a plain or never-ending ad
    // asks for none.
    if (framesLeft_ > 0)
        scheduleUpdate();
}

void AdOverlay::neverEnd() {
    // A negative count keeps watched() false and makes update() return at once, even if updates
    // are already running.
    framesLeft_ = -1;
    showCountdown();
}

void AdOverlay::update(float) {
    // Counted in frames, not seconds, so the countdown ends on the same frame in a replay.
    if (framesLeft_ <= 0)
        return;
    --framesLeft_;
    showCountdown();
    if (framesLeft_ == 0)
        unscheduleUpdate();
}

void AdOverlay::showCountdown() {
    // Tested first, so a never-ending ad shows this text whether it is rewarded or not.
    if (framesLeft_ < 0) {
        status_->setString("Loading... (the ad network does not answer)");
    } else if (!rewarded_) {
        status_->setString("Close it to go back to the game");
    } else if (framesLeft_ > 0) {
        // Rounded up, so the text does not reach 0 s while frames remain: 300 and 241 frames give
        // 5, 240 gives 4 and 1 gives 1.
        const int seconds = (framesLeft_ + 59) / 60;
        status_->setString("Reward in " + std::to_string(seconds) + " s");
    } else {
        status_->setString("Reward earned: close the ad");
    }
}

eng::Rect AdOverlay::panel() const {
    const eng::Size size = getContentSize();
    return {(size.width - kPanelSize.width) / 2, (size.height - kPanelSize.height) / 2,
            kPanelSize.width, kPanelSize.height};
}

eng::Rect AdOverlay::closeButtonInNode() const {
    const eng::Rect box = panel();
    return {box.maxX() - kCloseInset - kCloseSide, box.maxY() - kCloseInset - kCloseSide,
            kCloseSide, kCloseSide};
}

eng::Rect AdOverlay::closeButton() const {
    const eng::Rect r = closeButtonInNode();
    // Only the corner is converted and the size is carried over, so the result fits as long as the
    // overlay is not scaled or rotated.
    return {convertToWorldSpace(r.origin), r.size};
}

void AdOverlay::onTouch(eng::EventTouch::Phase phase, eng::Vec2 point) {
    const bool onClose = closeButton().contains(point);
    switch (phase) {
        case eng::EventTouch::Phase::Began:
            // Remembers where the touch began, so a finger that slides onto the button from
            // elsewhere does not close the ad.
            pressed_ = onClose;
            break;
        case eng::EventTouch::Phase::Moved:
            break;
        case eng::EventTouch::Phase::Ended:
            if (pressed_ && onClose && onClose_) {
                // Cleared before the callback runs, because no member may be touched afterwards;
                // the return that follows it is there for the same reason.
                pressed_ = false;
                // A copy: closing takes this overlay away.
                std::function<void()> close = onClose_;
                close();
                return;
            }
            pressed_ = false;
            break;
        case eng::EventTouch::Phase::Cancelled:
            pressed_ = false;
            break;
    }
}

void AdOverlay::draw(eng::RenderDevice& device, const eng::Affine& nodeToWorld,
                     uint8_t displayedOpacity) {
    const eng::Size size = getContentSize();
    // Painted from back to front: shade, edge, panel, button. The edge is a rectangle 2 points
    // larger on each side, of which the panel leaves just the rim visible.
    fillRect(device, nodeToWorld, {0, 0, size.width, size.height}, kShade, displayedOpacity);
    const eng::Rect box = panel();
    fillRect(device, nodeToWorld,
             {box.minX() - 2, box.minY() - 2, box.size.width + 4, box.size.height + 4}, kPanelEdge,
             displayedOpacity);
    fillRect(device, nodeToWorld, box, kPanel, displayedOpacity);
    // The colour is only a signal and does not gate the tap. A plain ad keeps the waiting colour,
    // as watched() is false for it.
    fillRect(device, nodeToWorld, closeButtonInNode(), watched() ? kCloseReady : kCloseWaiting,
             displayedOpacity);
}
