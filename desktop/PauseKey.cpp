#include "desktop/PauseKey.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/play/GamePlay.h"
#include "game/screens/GamePause.h"
#include "game/shop/ShopMain.h"

void pressPauseKey() {
    eng::Director* director = eng::Director::getInstance();
    eng::Scene* scene = director ? director->getRunningScene() : nullptr;
    // Only the scene on screen, and only once it is settled there: a second Escape in the frame
    // of a push or a pop must not stack another pause or pop the scene below.
    if (!scene || director->getSceneStack().back() != scene)
        return;
    for (eng::Node* child : scene->getChildren()) {
        if (auto* play = dynamic_cast<GamePlay*>(child)) {
            play->gamePause();
            return;
        }
        if (auto* pause = dynamic_cast<GamePause*>(child)) {
            pause->resumeCallBack(nullptr);
            return;
        }
        if (auto* shop = dynamic_cast<ShopMain*>(child)) {
            shop->backCallBack();
            return;
        }
    }
}
