/*
 * Compares scenes by pointer; a node in no scene gives false, even when the stack is empty.
 */
#include "game/services/SceneOnTop.h"

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

bool sceneOnTop(const eng::Node* node) {
    eng::Director* director = eng::Director::getInstance();
    return node != nullptr && director != nullptr && node->getScene() != nullptr &&
           node->getScene() == director->getTopScene();
}
