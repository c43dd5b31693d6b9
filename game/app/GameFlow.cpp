// Which scene follows which: the one place that creates the game's screens.

#include "game/services/GameFlow.h"

#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/TransitionFade.h"
#include "game/play/GamePlay.h"
#include "game/screens/GameOver.h"
#include "game/screens/GamePause.h"
#include "game/screens/MainMenu.h"
#include "game/services/AssetNames.h"
#include "game/services/Macros.h"
#include "game/services/SoundEffect.h"
#include "game/shop/ShopMain.h"

namespace {

// Only showMenu() and startGame() fade; replay and the pushed screens switch without a transition.
// The menu takes twice as long to fade in as a game, 1 s against 0.5 s.
constexpr float kMenuFadeSeconds = 1.0f;
constexpr float kGameFadeSeconds = 0.5f;

// Looks at the scene's direct children only, since the screens asked about here are layers placed
// on a scene, not scenes themselves. A null scene holds nothing.
template <class Layer>
bool holds(const eng::Scene* scene) {
    if (scene == nullptr)
        return false;
    for (eng::Node* child : scene->getChildren()) {
        if (dynamic_cast<Layer*>(child) != nullptr)
            return true;
    }
    return false;
}

// Leaves the present scene on the stack below the new one, so a later popScene() returns to it.
// When creation failed, nothing is pushed and the present screen stays.
void push(eng::Scene* scene) {
    if (scene != nullptr)
        eng::Director::getInstance()->pushScene(scene);
}

}  // namespace

void GameFlow::showMenu() {
    if (MainMenu* menu = MainMenu::createScene()) {
        eng::Director::getInstance()->replaceScene(
            eng::TransitionFade::create(kMenuFadeSeconds, menu));
    }
}

void GameFlow::startGame() {
    if (eng::Scene* game = GamePlay::createScene()) {
        eng::Director::getInstance()->replaceScene(
            eng::TransitionFade::create(kGameFadeSeconds, game));
    }
}

void GameFlow::replay() {
    eng::Director* director = eng::Director::getInstance();
    director->popScene();
    // The old game is now on top of the stack; a fresh one takes its place in this frame.
    director->replaceScene(GamePlay::createScene());
}

void GameFlow::showShop() {
    push(ShopMain::createScene());
}

void GameFlow::showPause() {
    push(GamePause::createScene());
}

void GameFlow::showGameOver() {
    push(GameOver::createScene());
}

bool GameFlow::continueLostGame() {
    eng::Director* director = eng::Director::getInstance();
    if (director == nullptr)
        return false;
    const std::vector<eng::Scene*> stack = director->getSceneStack();
    // The size test must come first: with fewer than two scenes, size() - 2 would wrap round to a
    // huge index. A stack of game, game over passes; game, pause does not.
    if (stack.size() < 2 || !holds<GameOver>(stack.back()) ||
        !holds<GamePlay>(stack[stack.size() - 2]))
        return false;
    // Set before the pop, because the uncovered GamePlay reads the flag in
    // onEnterTransitionFinished() to decide whether to continue.
    Macros::getInstance()->continueGranted = true;
    playSoundEffect(AssetNames::kClick3);
    director->popScene();
    return true;
}
