/*
 * Turns the director's scene stack, the saved store and the game-wide values into plain copies a
 * caller can keep, and passes presses on to the scenes. Two lookups carry the work: screen() sorts
 * the running scene by casting it and its children, while play() searches the whole stack for a
 * game, so board, volley and launch can be read under a pause screen too. settled() ties both
 * together: once the running scene is also the stack's top, the game screen() saw is the one
 * play() returns. mayAim(), requestPause() and pressBack() therefore test it before they act.
 */
#include "game/app/GameView.h"

#include "engine/base/Services.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "game/play/GamePlay.h"
#include "game/rules/LaunchRules.h"
#include "game/rules/SkinRules.h"
#include "game/screens/GameLoading.h"
#include "game/screens/GameOver.h"
#include "game/screens/GamePause.h"
#include "game/screens/MainMenu.h"
#include "game/services/Macros.h"
#include "game/services/SavedKeys.h"
#include "game/shop/ShopMain.h"

namespace {

// The game layer of type T among `scene`'s children, or null.
template <class T>
T* layerOf(eng::Scene* scene) {
    // The scene must not be null. Callers pass entries of the scene stack, or the running scene
    // after screen() has recognised a layer on it.
    for (eng::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<T*>(child))
            return layer;
    }
    return nullptr;
}

}  // namespace

GameScreen GameView::screen() const {
    eng::Scene* scene = director_.getRunningScene();
    if (scene == nullptr)
        return GameScreen::None;
    // The loading screen and the menu are scenes; the other screens are layers on a scene.
    if (dynamic_cast<GameLoading*>(scene) != nullptr)
        return GameScreen::Loading;
    if (dynamic_cast<MainMenu*>(scene) != nullptr)
        return GameScreen::Menu;
    // The first child that matches decides. A fade is itself the running scene and has none of
    // these types, so it falls through to Other.
    for (eng::Node* child : scene->getChildren()) {
        if (dynamic_cast<GamePlay*>(child) != nullptr)
            return GameScreen::Play;
        if (dynamic_cast<ShopMain*>(child) != nullptr)
            return GameScreen::Shop;
        if (dynamic_cast<GamePause*>(child) != nullptr)
            return GameScreen::Pause;
        if (dynamic_cast<GameOver*>(child) != nullptr)
            return GameScreen::GameOver;
    }
    return GameScreen::Other;
}

bool GameView::settled() const {
    eng::Scene* scene = director_.getRunningScene();
    const std::vector<eng::Scene*> stack = director_.getSceneStack();
    // After a push from a game the stack is game, pause while the game still runs, so this is
    // false until the pause screen runs as well.
    return scene != nullptr && !stack.empty() && stack.back() == scene;
}

bool GameView::mayAim() const {
    if (screen() != GameScreen::Play || !settled())
        return false;
    // Needs no null test: the screen is Play and settled, so the stack's top scene holds the layer
    // that play() looks for first.
    const GamePlay* game = play();
    return game->state().readyToAim == 1 && !game->state().fireRequested && !game->state().turnOver;
}

GamePlay* GameView::play() const {
    const std::vector<eng::Scene*> stack = director_.getSceneStack();
    // Searches from the top down, so a game covered by a pause or game-over screen is still found,
    // and the newest one wins if there are several.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (GamePlay* game = layerOf<GamePlay>(*it))
            return game;
    }
    return nullptr;
}

std::vector<GameCell> GameView::cells() const {
    std::vector<GameCell> out;
    const GamePlay* game = play();
    if (game == nullptr)
        return out;
    const BoardLayout& layout = game->state().board.layout();
    // The trim is taken off the width but added to the height, so the reported box is narrower and
    // taller than the cell itself.
    const eng::Size body(layout.cellWidth - PhysicsRules::kCellBodyTrim,
                         layout.cellHeight + PhysicsRules::kCellBodyTrim);
    for (const PlacedCell& placed : game->state().board.cells()) {
        GameCell cell;
        cell.kind = placed.content.kind;
        cell.hits = placed.content.value;
        cell.row = placed.row;
        cell.col = placed.col;
        // The board gives centres in the play layer's own coordinates; converting them keeps the
        // result right even if the layer is moved.
        cell.position =
            game->convertToWorldSpace(game->state().board.centreOf(placed.row, placed.col));
        cell.size = body;
        out.push_back(cell);
    }
    return out;
}

GameVolley GameView::volley() const {
    GameVolley v;
    const GamePlay* game = play();
    if (game == nullptr)
        return v;
    v.launching = game->state().fireRequested;
    v.balls = game->state().volleyBalls;
    v.waiting = game->state().ballsLeft;
    v.home = game->state().ballsReturned;
    // Counted from the list of live balls, not worked out from the other counters.
    v.inFlight = static_cast<int>(game->state().balls.size());
    v.recalling = game->state().recalling;
    return v;
}

bool GameView::skillOffered() const {
    const GamePlay* game = play();
    return game != nullptr && game->skillOffered();
}

GameLaunch GameView::launch() const {
    GameLaunch l;
    const GamePlay* game = play();
    if (game == nullptr)
        return l;
    const PlayState& state = game->state();
    // Balls start at mid-width and a fixed height, which is a different point from aimOrigin, the
    // top of the launcher, from which the angle is measured.
    l.point = eng::Vec2(state.visibleSize.width / 2, LaunchRules::kBallStartY);
    l.aimOrigin = state.aimOrigin;
    l.minDegrees = LaunchRules::kMinAimDegrees;
    l.maxDegrees = LaunchRules::kMaxAimDegrees;
    const Skin& skin = SkinRules::of(eng::services().store->getInteger(SavedKeys::monsterCurrent));
    l.speed = static_cast<float>(skin.speed);
    l.scatter = skin.scatter;
    // Half the picture's original width, scaled as the ball is: a frame 40 points wide gives 20
    // times kBallScale. With the frame missing the radius stays 0, so a caller must be ready for
    // that.
    if (const eng::SpriteFrame* frame = eng::services().frames->findSpriteFrame(skin.ball)) {
        l.ballRadius = frame->getOriginalSize().width / 2 * LaunchRules::kBallScale;
    }
    // Only the origin is converted; the size is passed on as it is, which holds as long as the
    // play layer is not scaled.
    l.walls = eng::Rect(game->convertToWorldSpace(state.walls.origin), state.walls.size);
    l.homeHeight = game->homeHeight();
    l.aimTop = state.aimTop;
    l.interval = LaunchRules::kLaunchInterval;
    return l;
}

GameHit GameView::hit() {
    // Read from the store and not from a game, so it works with no game in the stack and follows a
    // change of skin at once.
    const Skin& skin = SkinRules::of(eng::services().store->getInteger(SavedKeys::monsterCurrent));
    return {skin.damage, skin.points};
}

GamePhysicsMasks GameView::physicsMasks() {
    // All five rows have the same type, so the compiler would not notice a swap: their order must
    // stay that of the fields in GamePhysicsMasks.
    return {PhysicsRules::kWall, PhysicsRules::kNumberBlock, PhysicsRules::kPickup,
            PhysicsRules::kBall, PhysicsRules::kRecalledBall};
}

int GameView::score() const {
    const GamePlay* game = play();
    return game != nullptr ? game->state().score : 0;
}

int GameView::ballTotal() const {
    const GamePlay* game = play();
    return game != nullptr ? game->state().ballTotal : 0;
}

int GameView::coins() const {
    return eng::services().store->getInteger(SavedKeys::currentCoin);
}

GameWideState GameView::gameWide() {
    const Macros& macros = *Macros::getInstance();
    // Filled by position. The two flags, and likewise the two numbers, could be swapped without a
    // compile error, so keep the order of GameWideState.
    return {macros.soundOn, macros.continueGranted, macros.ballTotal, macros.lastScore};
}

bool GameView::pressBack() const {
    // While a scene change is pending, the running scene is no longer the stack's top, and a press
    // would reach a screen that is about to be left.
    if (!settled())
        return false;
    eng::Scene* scene = director_.getRunningScene();
    switch (screen()) {
        case GameScreen::Play:
            return requestPause();
        case GameScreen::Pause:
            if (GamePause* pause = layerOf<GamePause>(scene)) {
                pause->resumeCallBack(nullptr);
                return true;
            }
            return false;
        case GameScreen::Shop:
            if (ShopMain* shop = layerOf<ShopMain>(scene)) {
                shop->backCallBack();
                return true;
            }
            return false;
        default:
            return false;
    }
}

bool GameView::requestPause() const {
    // Only the running, settled game: a pause or game-over screen on top must not get another.
    if (screen() != GameScreen::Play || !settled())
        return false;
    // play() cannot be null after the test above: the running scene is the stack's top and has
    // just been found to hold the layer.
    play()->gamePause();
    return true;
}
