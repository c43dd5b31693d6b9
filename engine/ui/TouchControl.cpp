/*
 * Builds one touch listener that forwards each phase to the control's virtual handlers, and
 * registers it on entering the screen. The result of onTouchBegan goes back to the dispatcher as
 * the claim.
 */
#include "engine/ui/TouchControl.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"

namespace eng {

void TouchControl::makeTouchListener(bool swallow) {
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(swallow);
    listener_->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    listener_->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
    listener_->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch); };
    listener_->onTouchCancelled = [this](Touch*, Event*) { onTouchCancelled(); };
}

void TouchControl::listenWhileOnScreen(Node* owner) {
    Director* director = Director::getInstance();
    // Does nothing before makeTouchListener, without a director, or when already registered, so
    // repeated onEnter calls do not register it twice.
    if (director && listener_ && !listener_->isRegistered())
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_.get(),
                                                                               owner);
}

}  // namespace eng
