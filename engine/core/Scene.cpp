/*
 * Builds scenes through the two-phase create pattern, sizing them during init if a Director
 * exists; the default physics step does nothing.
 */
#include "engine/core/Scene.h"

#include "engine/core/Director.h"

namespace eng {

Scene* Scene::create() {
    return createNode<Scene>();
}

bool Scene::init() {
    if (!Node::init())
        return false;
    if (Director* director = Director::getInstance())
        setContentSize(director->getVisibleSize());
    return true;
}

void Scene::stepPhysics(float) {}

}  // namespace eng
