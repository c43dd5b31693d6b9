/*
 * Puts up a centred message that clears itself away, using a delay and a callback run as actions
 * on the label, so the caller needs no timer.
 */
#include "game/services/NoticeLabel.h"

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/render/Label.h"
#include "game/services/AssetNames.h"

eng::Label* NoticeLabel::show(eng::Node* parent, const std::string& text) {
    eng::Label* label = eng::Label::createWithTTF(text, AssetNames::kBoldFont, 15);
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    label->setPosition(visible.width * 0.5f, visible.height * 0.5f);
    label->setColor(eng::Color3B{255, 127, 0});
    parent->addChild(label, 10);
    // The sequence runs on the very label it removes, after the two-second delay has passed.
    label->runAction(
        eng::Sequence::create({eng::DelayTime::create(2.0f),
                               eng::CallFunc::create([label] { label->removeFromParent(); })}));
    return label;
}
