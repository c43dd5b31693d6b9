#include "desktop/PauseKey.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/play/GamePlay.h"

void pressPauseKey() {
    eng::Director* director = eng::Director::getInstance();
    eng::Scene* scene = director ? director->getRunningScene() : nullptr;
    // Only the running scene: Escape on the pause or game-over screen must not stack another.
    if (!scene || director->getSceneStack().back() != scene)
        return;
    for (eng::Node* child : scene->getChildren()) {
        if (auto* play = dynamic_cast<GamePlay*>(child)) {
            play->gamePause();
            return;
        }
    }
}
