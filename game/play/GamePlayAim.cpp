// Aiming and launching: the touch handlers, the dotted aim line, the first-game tutorial and the
// launch timer that sends the volley's balls one by one.

#include <cmath>
#include <numbers>
#include <string>

#include "engine/base/Services.h"
#include "engine/core/Actions.h"
#include "engine/core/Touch.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Random.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "game/play/GamePlay.h"
#include "game/rules/LaunchRules.h"
#include "game/rules/PhysicsRules.h"
#include "game/rules/SkinRules.h"
#include "game/services/AssetNames.h"
#include "game/services/FrameSprite.h"
#include "game/services/SavedKeys.h"

namespace {

constexpr const char* kAimLineName = "sportLine";
// onTouchBegan removes the tutorial by these names and buildTutorial assigns them by index, so a
// new tutorial node needs an entry here or it stays on screen.
constexpr const char* kTutorialNames[] = {"tutorialCircle", "tutorialFinger", "tutorialText"};
constexpr eng::Color4F kDotColor{1.f, 1.f, 1.f, 1.f};

// Angles are compared at a ten-thousandth of a degree: a touch placed at exactly 10 or 170
// degrees stays outside the window even though its coordinates are rounded to floats.
float roundedDegrees(double radians) {
    const double degrees = radians * 180.0 / std::numbers::pi;
    return static_cast<float>(std::round(degrees * 1e4) / 1e4);
}

}  // namespace

// The angle is taken from aimOrigin, not from the start of the drawn line: a point straight above
// it gives 90, one below it a negative angle, which the window rejects.
float GamePlay::aimAngle(eng::Vec2 p) const {
    return roundedDegrees(
        std::atan2(static_cast<double>(p.y - aimOrigin.y), static_cast<double>(p.x - aimOrigin.x)));
}

bool GamePlay::isInAimWindow(eng::Vec2 p) const {
    return LaunchRules::inAimWindow(aimAngle(p));
}

bool GamePlay::isInAimArea(eng::Vec2 p) const {
    return p.y < aimTop;
}

void GamePlay::getLineFormula(eng::Vec2 s, eng::Vec2 p, float& k, float& b) {
    // The cast truncates toward zero, so a point less than one point to either side counts as
    // vertical and the division never sees 0. From (160, 100) to (200, 180), dx is 40, k is 2 and
    // b is 100 - 320 = -220.
    const int dx = static_cast<int>(p.x - s.x);
    if (dx != 0) {
        k = (p.y - s.y) / static_cast<float>(dx);
        b = s.y - k * s.x;
    } else {
        k = kVerticalSlope;
        b = s.y - s.x * kVerticalSlope;
    }
}

// Dot i lies i tenths of the way out: 0 on the origin, 10 level with `p`, 19 beyond it. With
// origin (160, 100) and p (200, 180), dot 5 has x = 180 and y = 2 * 180 - 220 = 140.
std::array<eng::Vec2, GamePlay::kAimDots> GamePlay::aimLinePoints(eng::Vec2 p, float originY) {
    const float midX = visibleSize.width / 2;
    std::array<eng::Vec2, kAimDots> points;
    bool vertical = p.x == midX;
    float k = 0.f;
    float b = 0.f;
    if (!vertical) {
        getLineFormula(eng::Vec2(midX, originY), p, k, b);
        // The exact comparison works because getLineFormula assigns this very constant. Following
        // that slope instead would throw the dots off screen: half a point sideways would mean
        // 5000 points up.
        vertical = k == kVerticalSlope;
    }
    for (int i = 0; i < kAimDots; ++i) {
        const float step = static_cast<float>(i);
        if (vertical) {
            points[static_cast<size_t>(i)] = {midX, originY + step * (p.y - originY) / 10};
        } else {
            const float x = midX + step * (p.x - midX) / 10;
            const double y = static_cast<double>(k) * x + b;
            points[static_cast<size_t>(i)] = {x, static_cast<float>(y)};
        }
    }
    return points;
}

void GamePlay::drawAimLine(eng::Vec2 p, float originY) {
    // A missing child leaves the cast null, so a node is created. A node that is found keeps its
    // earlier dots as far as this method goes, which is why onTouchMoved removes the line before
    // drawing again.
    auto* line = dynamic_cast<eng::DrawNode*>(getChildByName(kAimLineName));
    if (line == nullptr) {
        line = eng::DrawNode::create(2.f);
        line->setName(kAimLineName);
        addChild(line);
    }
    aimLine = line;
    for (eng::Vec2 dot : aimLinePoints(p, originY)) line->drawDot(dot, kAimDotRadius, kDotColor);
}

void GamePlay::removeAimLines() {
    while (getChildByName(kAimLineName) != nullptr) removeChildByName(kAimLineName, true);
    // The pointer referred to a child that has just been removed, so it must not outlive the loop.
    aimLine = nullptr;
}

bool GamePlay::onTouchBegan(eng::Touch* touch, eng::Event*, float originY) {
    // The first touch removes the tutorial, wherever it lands.
    for (const char* name : kTutorialNames) {
        if (getChildByName(name) != nullptr)
            removeChildByName(name, true);
    }
    const eng::Vec2 p = touch->getLocation();
    // aimArmed lets one touch start one line; the release or the cancel arms it again.
    if (isInAimWindow(p) && readyToAim == 1 && isInAimArea(p) && aimArmed) {
        aimArmed = false;
        drawAimLine(p, originY);
    }
    // Claimed even when no line was started, because a touch that began outside the window may be
    // dragged into it and aim from there.
    return true;
}

void GamePlay::onTouchMoved(eng::Touch* touch, eng::Event*, float originY) {
    if (readyToAim != 1)
        return;
    // Removed before the window test, so the line vanishes while the finger is outside and returns
    // when it comes back.
    removeAimLines();
    const eng::Vec2 p = touch->getLocation();
    if (isInAimWindow(p) && isInAimArea(p))
        drawAimLine(p, originY);
}

void GamePlay::onTouchEnded(eng::Touch* touch, eng::Event*) {
    if (readyToAim != 1)
        return;
    const eng::Vec2 p = touch->getLocation();
    if (isInAimWindow(p) && isInAimArea(p)) {
        aimTarget = p;
        // Only a request: sendBall launches at its next tick. readyToAim stays 1 until then, so
        // another release before that tick replaces the target.
        fireRequested = true;
    }
    removeAimLines();
    aimArmed = true;
}

void GamePlay::onTouchCancelled() {
    if (readyToAim != 1)
        return;
    removeAimLines();
    aimArmed = true;
}

void GamePlay::sendBall(float) {
    // Written before the launch, so a volley of 3 shows x3, x2, x1 as its balls leave and x0 at
    // the tick after the last.
    ballCountLabel->setString("x" + std::to_string(ballsLeft));
    if (!fireRequested || ballsLeft == 0) {
        // Dropping the request once the balls run out keeps a refilled volley from launching
        // without a new aim.
        fireRequested = false;
        updateMonsterSkin();
        return;
    }
    launchNextBall();
}

void GamePlay::launchNextBall() {
    removeAimLines();
    // The volley must be marked as under way before hideSkillButton runs, since that call
    // withdraws the offer during a volley.
    readyToAim = 0;
    ballsLeft -= 1;
    hideSkillButton(0);

    const Skin& skin = equippedSkin();
    ballSpeed = skin.speed;
    eng::Sprite* ball = FrameSprite::create(skin.ball);
    launcher->setSpriteFrame(skin.firing);

    ball->setScale(LaunchRules::kBallScale);
    ball->setPosition(visibleSize.width / 2, LaunchRules::kBallStartY);
    eng::PhysicsBody* body = eng::PhysicsBody::createCircle(ball->getContentSize().width / 2,
                                                            eng::PhysicsMaterial(0, 1, 0));
    body->setDynamic(true);
    body->setGravityEnable(true);
    filterBody(*body, PhysicsRules::kBall);
    ball->setPhysicsBody(body);

    // balls and ballHeights grow together, one height per ball at the same index; code that
    // removes from one must remove from the other.
    balls.push_back(ball);
    ballHeights.push_back(ball->getPositionY());
    addChild(ball, 20);

    // A skin without scatter skips the draw, so the generator is never asked for a range of 0.
    const int spread = skin.scatter > 0 ? eng::services().random->uniform(skin.scatter) : 0;
    // The direction runs from the ball's own start position to the recorded aimTarget, so the
    // position has to be set first.
    body->setVelocity(
        LaunchRules::launchVelocity(ball->getPosition(), aimTarget, spread, ballSpeed));
}

void GamePlay::buildTutorial() {
    const float W = visibleSize.width;
    const float H = visibleSize.height;

    eng::Sprite* dot = FrameSprite::create("fingerDot.png");
    dot->setPosition(W / 2, H / 2);
    dot->runAction(eng::RepeatForever::create(eng::Sequence::create(
        {eng::ScaleTo::create(0.3f, 1.2f), eng::ScaleTo::create(0.3f, 1.0f)})));
    addChild(dot, 0, kTutorialNames[0]);

    const eng::Vec2 fingerRest(W / 2 + 7, H / 2 - 30);
    // The finger's upper position follows the dot's size: a dot 20 high gives H / 2 - 20, so the
    // finger moves 10 points up from its rest. Both loops last 0.6 s, which keeps the press in
    // time with the dot's pulse.
    const eng::Vec2 fingerPress(W / 2 + 7, H / 2 - dot->getContentSize().height / 2 - 10);
    eng::Sprite* finger = FrameSprite::create("finger .png");
    finger->setPosition(fingerRest);
    finger->runAction(eng::RepeatForever::create(eng::Sequence::create(
        {eng::MoveTo::create(0.3f, fingerPress), eng::MoveTo::create(0.3f, fingerRest)})));
    addChild(finger, 0, kTutorialNames[1]);

    eng::Label* text = eng::Label::createWithTTF(
        "WHEN A TILE TOUCHES THE GROUND. YOU LOSE.", AssetNames::kBoldFont, 15,
        eng::Size(W - 50, 0), eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    text->setPosition(W / 2, H / 2 - 100);
    addChild(text, 0, kTutorialNames[2]);

    // Stored as soon as the tutorial is built, not when a touch removes it.
    eng::services().store->setBool(SavedKeys::showTutorial, true);
}
