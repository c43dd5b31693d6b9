/*
 * Sizes a new layer once, during init, from the director's visible size; without a director the
 * size stays untouched.
 */
#include "engine/core/Layer.h"

#include "engine/core/Director.h"

namespace eng {

Layer* Layer::create() {
    return createNode<Layer>();
}

bool Layer::init() {
    if (!Node::init())
        return false;
    if (Director* director = Director::getInstance())
        setContentSize(director->getVisibleSize());
    return true;
}

}  // namespace eng
