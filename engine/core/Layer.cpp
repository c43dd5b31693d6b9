#include "engine/core/Layer.h"

#include "engine/core/Director.h"

namespace eng {

Layer* Layer::create() {
    return createNode<Layer>();
}

bool Layer::init() {
    if (!Node::init())
        return false;
    Director* director = Director::getInstance();
    setContentSize(director ? director->getVisibleSize() : Size(320, 480));
    return true;
}

}  // namespace eng
