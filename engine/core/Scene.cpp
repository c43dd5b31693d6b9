#include "engine/core/Scene.h"

#include "engine/core/Director.h"

namespace eng {

namespace {

Size visibleSize() {
    Director* director = Director::getInstance();
    return director ? director->getVisibleSize() : Size(320, 480);
}

}  // namespace

Scene* Scene::create() {
    return createNode<Scene>();
}

bool Scene::init() {
    if (!Node::init())
        return false;
    setContentSize(visibleSize());
    return true;
}

void Scene::stepPhysics(float) {}

}  // namespace eng
