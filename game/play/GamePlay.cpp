// The play scene: building it, the values of a new game, the physics stepping, and what happens
// when the scene comes on screen and when another scene covers it.

#include "game/play/GamePlay.h"

#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Services.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerCustom.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/core/Scheduler.h"
#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Label.h"
#include "engine/render/ParticleSystemQuad.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatchNode.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/play/BlockSprite.h"
#include "game/rules/LaunchRules.h"
#include "game/rules/PhysicsRules.h"
#include "game/rules/SkinRules.h"
#include "game/services/AssetNames.h"
#include "game/services/FrameSprite.h"
#include "game/services/Macros.h"
#include "game/services/SavedKeys.h"
#include "game/services/SceneEvents.h"
#include "game/services/Wardrobe.h"

namespace {

constexpr const char* kRegularFont = AssetNames::kRegularFont;
constexpr const char* kBoldFont = AssetNames::kBoldFont;

static_assert(PhysicsRules::kPointsPerMeter == eng::PhysicsWorld::kPointsPerMeter,
              "the rules and the engine's physics world must share one scale");

// Keys of the layer's own timers.
constexpr const char* kSendBallKey = "sendBall";
constexpr const char* kUpdateStartKey = "updateStart";
constexpr const char* kVolleyCheckKey = "showRetriveBallAndSpeedy";

// A bottom-bar button: the same frame for both states, the pressed one drawn 2 points higher.
eng::MenuItemSprite* bottomButton(const char* frame, std::function<void()> handler) {
    // Two sprites are needed although the picture is the same, because a node can have only one
    // parent and one position. The second is shifted by 2 to show the press.
    eng::Sprite* normal = FrameSprite::create(frame);
    eng::Sprite* pressed = FrameSprite::create(frame);
    pressed->setPositionY(2);
    return eng::MenuItemSprite::create(normal, pressed,
                                       [handler = std::move(handler)](eng::Ref*) { handler(); });
}

}  // namespace

// The world is handed to the layer only after create() has returned, so physicsWorld is not yet
// set while init() runs; nothing called from there may use it. A layer that cannot be set up gives
// null, which startGame() and push() accept.
eng::Scene* GamePlay::createScene() {
    eng::PhysicsScene* scene = eng::PhysicsScene::create();
    eng::PhysicsWorld* world = scene->getPhysicsWorld();
    world->setDebugDrawMask(eng::PhysicsWorld::kDebugDrawNone);
    // Without gravity a ball keeps its direction between contacts, so a shot follows the straight
    // line it was aimed along.
    world->setGravity(eng::Vec2(0, 0));
    GamePlay* layer = GamePlay::create();
    if (layer == nullptr)
        return nullptr;
    layer->physicsWorld = world;
    scene->addChild(layer);
    return scene;
}

GamePlay* GamePlay::create() {
    return eng::createNode<GamePlay>();
}

GamePlay::~GamePlay() {
    *alive = false;
    // The main scheduler holds a callback into the red line's clock; it must not outlive us.
    eng::Scheduler* mainScheduler = getScheduler();
    // The clock is missing when init() stopped before buildRedLine(), so it is tested before use.
    if (redLineScheduler && mainScheduler != nullptr) {
        mainScheduler->unscheduleUpdate(redLineScheduler.get());
    }
}

// Must run before the build steps: they take their positions from visibleSize and their label
// texts from ballsLeft, score, bestScore and coins, and init() reads tutorialShown to decide on
// the tutorial.
void GamePlay::initAllParameter() {
    eng::KeyValueStore& store = *eng::services().store;
    // Every game starts with the first skin on.
    Wardrobe(store).ownAndEquip(1);

    eng::Director* director = eng::Director::getInstance();
    visibleSize = director->getVisibleSize();
    winSize = director->getWinSize();

    rows = BoardRules::kRows;
    columns = BoardRules::kColumns;

    aimArmed = true;
    fireRequested = false;
    turnOver = false;
    recalling = false;
    ballsNotRising = false;
    retrieveTicks = 0;
    ballSpeed = Skin::kNormalSpeed;
    ballsReturned = 0;
    ballsLeft = 1;
    volleyBalls = 1;
    ballTotal = 1;
    // With no block placed yet, the lowest one counts as being at the top edge of the view.
    lowestBlockY = visibleSize.height;

    readyToAim = 1;
    // BlockSprite::rollContent() reads the ball total from Macros, not from this layer, so it must
    // be back at 1 before a new cell is rolled. Otherwise the total of the previous game would
    // shape the new board.
    Macros::getInstance()->ballTotal = ballTotal;

    bestScore = store.getInteger(SavedKeys::bestScore);
    coins = store.getInteger(SavedKeys::currentCoin);
    score = 0;
    tutorialShown = store.getBool(SavedKeys::showTutorial);
    skinBonusGiven.fill(false);
}

// The order of the steps matters. buildHeadUpDisplay() makes the title bar whose height
// buildWalls() uses, buildLauncher() sets the height at which buildRedLine() puts its line, and
// listenAndSchedule() copies aimOrigin.y, so it comes after the launcher. The board origin is set
// before initMatrix().
bool GamePlay::init() {
    if (!Layer::init())
        return false;
    initAllParameter();
    buildBackdrop();
    buildHeadUpDisplay();
    buildLauncher();
    buildRedLine();
    buildBottomBar();
    buildWalls();
    // Centres the grid by halving what the cells and the gaps between them leave free; n cells
    // have n - 1 gaps. For example, two columns 41 wide with a gap of 2 take 84 points, which
    // leaves 118 on either side in a width of 320.
    boardOrigin =
        eng::Vec2((winSize.width - static_cast<float>(columns) * BlockSprite::getContentWidth() -
                   BoardRules::kCellGap * static_cast<float>(columns - 1)) /
                      2,
                  (winSize.height - static_cast<float>(rows) * BlockSprite::getContentWidth() -
                   BoardRules::kCellGap * static_cast<float>(rows - 1)) /
                      2);
    initMatrix();

    if (!tutorialShown) {
        buildTutorial();
    }
    listenAndSchedule();
    return true;
}

void GamePlay::buildBackdrop() {
    const float W = visibleSize.width;
    const float H = visibleSize.height;
    // Comes before init() asks BlockSprite for its size, which is measured from a frame in the
    // cache and falls back to 41 points while that frame is missing.
    eng::services().frames->addSpriteFramesWithFile(AssetNames::kBlockSheet.plist);
    // Order 1 draws the batch over the pictures below, which are added later but at the default
    // order. If the batch cannot be created, the scene is built without it.
    blockBatch = eng::SpriteBatchNode::create(AssetNames::kBlockSheet.texture, 29);
    if (blockBatch != nullptr)
        addChild(blockBatch, 1);

    eng::Sprite* background = FrameSprite::create("game_bg.png");
    background->setPosition(W / 2, H / 2);
    addChild(background);

    eng::ParticleSystemQuad* particles =
        eng::ParticleSystemQuad::create(AssetNames::kBackgroundParticles);
    particles->setPosition(W / 2, H / 2 + 150);
    particles->setScale(0.6f);
    particles->setBlendAdditive(false);
    addChild(particles);

    // Added after the particles at the same order, so it is drawn over them; the lowered opacity
    // lets them and the background show through.
    eng::Sprite* backgroundImage = FrameSprite::create("bg_image.png");
    backgroundImage->setPosition(W / 2, H / 2);
    backgroundImage->setOpacity(70);
    addChild(backgroundImage);
}

void GamePlay::buildHeadUpDisplay() {
    const float W = visibleSize.width;
    const float H = visibleSize.height;
    titleBar = FrameSprite::create("title_bg.png");
    const float titleHeight = titleBar->getContentSize().height;
    // The position is the bar's centre, so half its height brings its top edge flush with the
    // view. With a view 569 high and a bar of 60, the centre is at 539 and aimTop, the bar's lower
    // edge, at 509.
    titleBar->setPosition(W / 2, H - titleHeight / 2);
    aimTop = H - titleHeight;
    addChild(titleBar);
    const float titleY = titleBar->getPositionY();

    eng::Sprite* bestPanel = FrameSprite::create("best_bg.png");
    const float bestWidth = bestPanel->getContentSize().width;
    bestPanel->setPosition(bestWidth / 2, titleY);
    addChild(bestPanel);

    eng::Sprite* coinPanel = FrameSprite::create("coins_bg.png");
    const float coinWidth = coinPanel->getContentSize().width;
    coinPanel->setPosition(W - coinWidth / 2, titleY);
    addChild(coinPanel);

    // Shows "x1" at first, since initAllParameter() has set ballsLeft to 1.
    ballCountLabel = eng::Label::createWithTTF("x" + std::to_string(ballsLeft), kRegularFont, 15);
    ballCountLabel->setPosition(W / 2, 60);
    addChild(ballCountLabel);

    scoreLabel = eng::Label::createWithTTF(std::to_string(score), kBoldFont, 30);
    scoreLabel->setPosition(W / 2, titleY);
    addChild(scoreLabel);

    bestScoreLabel = eng::Label::createWithTTF(std::to_string(bestScore), kRegularFont, 20);
    bestScoreLabel->setPosition(bestWidth / 2, H - 60);
    addChild(bestScoreLabel);

    coinLabel = eng::Label::createWithTTF(std::to_string(coins), kRegularFont, 20);
    coinLabel->setPosition(W - coinWidth / 2, H - 60);
    addChild(coinLabel);
}

void GamePlay::buildLauncher() {
    const float W = visibleSize.width;
    launcher = FrameSprite::create("card_1_down.png");
    launcher->setPosition(W / 2, 90);
    // The jump ends where it starts, so the launcher hops 2 points on the spot; its position must
    // therefore be set before this line. One round takes 0.8 + 3 x 0.1 = 1.1 s and ends at scale
    // 1, so repeating it does not make the size drift.
    launcher->runAction(eng::RepeatForever::create(eng::Sequence::create({
        eng::JumpTo::create(0.8f, launcher->getPosition(), 2, 1),
        eng::ScaleTo::create(0.1f, 1.05f, 0.95f),
        eng::ScaleTo::create(0.1f, 0.95f, 1.02f),
        eng::ScaleTo::create(0.1f, 1.f, 1.f),
    })));
    // Needs the launcher to exist, and comes before aimOrigin is taken so that the launcher's
    // height is measured after this call and not before it.
    updateMonsterSkin();
    addChild(launcher, 1);

    // The middle of the launcher's top edge: at y 90, a launcher 40 points high gives 110.
    aimOrigin = eng::Vec2(launcher->getPositionX(),
                          launcher->getPositionY() + launcher->getContentSize().height / 2);
}

void GamePlay::buildRedLine() {
    const float W = visibleSize.width;
    redLine = FrameSprite::create("redLine.png");
    redLine->setPosition(W / 2, launcher->getPositionY());
    // Starts at the height the first part of the pulse shrinks to, so in the first round the line
    // only fades out; later rounds shrink it from full height.
    redLine->setScale(1.f, 0.2f);
    // The red line pulses on a clock of its own, so the warning level can speed up its pulse
    // without touching anything else in the scene.
    redLineScheduler = eng::Scheduler::create();
    eng::Scheduler* lineClock = redLineScheduler.get();
    // Time passes down a chain: the main scheduler drives the line's clock, the clock drives the
    // line's action manager, and that moves the line. The callback holds a bare pointer, which is
    // why the destructor has to unschedule it.
    getScheduler()->scheduleUpdate(lineClock, 0, false,
                                   [lineClock](float dt) { lineClock->update(dt); });
    redLineActions = eng::ActionManager::create();
    eng::ActionManager* lineActions = redLineActions.get();
    lineClock->scheduleUpdate(lineActions, 0, false,
                              [lineActions](float dt) { lineActions->update(dt); });
    // The manager and the clock must be in place before runAction(), which hands the action to the
    // manager the node has at that moment. Set later, the pulse would not run on its own clock.
    redLine->setActionManager(lineActions);
    redLine->setScheduler(lineClock);
    // One round lasts 2 + 0.5 + 2 = 4.5 s at normal clock speed: out, a rest while invisible, and
    // in again, with no rest at full brightness.
    redLine->runAction(eng::RepeatForever::create(eng::Sequence::create({
        eng::Spawn::create({eng::FadeOut::create(2.f), eng::ScaleTo::create(2.f, 1.f, 0.2f)}),
        eng::DelayTime::create(0.5f),
        eng::Spawn::create({eng::FadeIn::create(2.f), eng::ScaleTo::create(2.f, 1.f, 1.f)}),
    })));
    addChild(redLine);
}

void GamePlay::buildBottomBar() {
    const float W = visibleSize.width;
    eng::Sprite* bottomStrip = FrameSprite::create("black_bg.png");
    // Anchored at its top left corner, the strip has to sit at a y equal to its own height for its
    // lower edge to meet the bottom of the view. The buttons are placed in the same way.
    bottomStrip->setAnchorPoint(eng::Vec2(0, 1));
    bottomStrip->setPosition(0, bottomStrip->getContentSize().height);
    addChild(bottomStrip);

    eng::MenuItemSprite* ballsButton = bottomButton("ad_1_button.png", [this] { watchGotBall(); });
    const eng::Size ad1 = ballsButton->getContentSize();
    ballsButton->setAnchorPoint(eng::Vec2(0, 1));
    ballsButton->setPosition(0, ad1.height);

    eng::MenuItemSprite* coinsButton = bottomButton("ad_2_button.png", [this] { watchGotCoins(); });
    coinsButton->setAnchorPoint(eng::Vec2(0, 1));
    coinsButton->setPosition(ad1.width + 5, ad1.height);

    // Made before the shop button, which is placed by its width: with a view 320 wide and a pause
    // button of 50, the shop button's right edge is at 265, leaving a gap of 5.
    eng::MenuItemSprite* pauseButton = bottomButton("pause_button.png", [this] { gamePause(); });
    eng::MenuItemSprite* shopButton = bottomButton("shop_button.png", [this] { purchase(); });
    shopButton->setAnchorPoint(eng::Vec2(1, 1));
    shopButton->setPosition(W - pauseButton->getContentSize().width - 5,
                            shopButton->getContentSize().height);
    pauseButton->setAnchorPoint(eng::Vec2(1, 1));
    pauseButton->setPosition(W, pauseButton->getContentSize().height);

    eng::Menu* bottomMenu = eng::Menu::create();
    bottomMenu->addChild(ballsButton);
    bottomMenu->addChild(coinsButton);
    bottomMenu->addChild(shopButton);
    bottomMenu->addChild(pauseButton);
    // Item positions count from the menu's own position, so the menu has to be at the origin for
    // the coordinates above to be those of the layer.
    bottomMenu->setPosition(0, 0);
    addChild(bottomMenu);
}

void GamePlay::buildWalls() {
    const float W = visibleSize.width;
    const float H = visibleSize.height;
    // The walls span the play area between the top bar and a band of the same height at the
    // bottom; balls come home by touching them low enough.
    const eng::Size inner(W, H - 2 * titleBar->getContentSize().height);
    // With a view 569 high and a title bar of 60, the inner height is 449 and the box runs from y
    // 60 to 509, so its top is at aimTop.
    walls = eng::Rect(W / 2 - inner.width / 2, H / 2 - inner.height / 2, inner.width, inner.height);
    wallNode = eng::Sprite::create();
    wallNode->setPosition(W / 2, H / 2);
    // The edge box is built around its node, which stands in the middle of the view. The walls
    // rectangle describes the same box by its corner, so a change to one has to be made to the
    // other.
    eng::PhysicsBody* body = eng::PhysicsBody::createEdgeBox(inner, eng::PhysicsMaterial(15, 1, 0),
                                                             PhysicsRules::kWallThickness);
    filterBody(*body, PhysicsRules::kWall);
    wallNode->setPhysicsBody(body);
    addChild(wallNode);
}

void GamePlay::listenAndSchedule() {
    eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    eng::EventListenerPhysicsContact* contactListener = eng::EventListenerPhysicsContact::create();
    contactListener->onContactBegin = [this](eng::PhysicsContact& contact) {
        return onContactBegin(contact);
    };
    dispatcher->addEventListenerWithSceneGraphPriority(contactListener, this);

    touchListener = eng::EventListenerTouchOneByOne::create();
    touchListener->setSwallowTouches(true);
    // Copied once into the touch handlers; a later change of aimOrigin.y would not reach them.
    const float originY = aimOrigin.y;
    touchListener->onTouchBegan = [this, originY](eng::Touch* touch, eng::Event* event) {
        return onTouchBegan(touch, event, originY);
    };
    touchListener->onTouchMoved = [this, originY](eng::Touch* touch, eng::Event* event) {
        onTouchMoved(touch, event, originY);
    };
    touchListener->onTouchEnded = [this](eng::Touch* touch, eng::Event* event) {
        onTouchEnded(touch, event);
    };
    touchListener->onTouchCancelled = [this](eng::Touch*, eng::Event*) { onTouchCancelled(); };

    // This timer and the one-second check run for as long as the layer does, not just during a
    // volley, so both callbacks are also called when no ball is to be sent.
    schedule([this](float dt) { sendBall(dt); }, LaunchRules::kLaunchInterval, kSendBallKey);
    scheduleOnce([this](float dt) { updateStart(dt); }, 2.0f, kUpdateStartKey);
    schedule([this](float dt) { showRetriveBallAndSpeedy(dt); }, 1.0f, kVolleyCheckKey);

    dispatcher->addEventListenerWithSceneGraphPriority(touchListener, this);
}

void GamePlay::updateStart(float) {
    // For the first two seconds the world steps itself. Its own stepping is switched off before
    // update() starts, or the world would be stepped by both in one frame and the balls would move
    // too fast.
    if (physicsWorld != nullptr)
        physicsWorld->setAutoStep(false);
    scheduleUpdate();
}

void GamePlay::update(float dt) {
    if (physicsWorld != nullptr) {
        // The number and length of the steps do not depend on dt. A slow frame therefore slows the
        // balls down instead of making a longer step, and equal shots meet the same sequence of
        // steps.
        for (int i = 0; i < PhysicsRules::kStepsPerFrame; ++i)
            physicsWorld->step(PhysicsRules::kStepTime);
    }
    // Comes after the steps, so it judges the balls by where this frame has left them.
    freeStalledBalls();
    dropBlock(dt);
}

// Called when the scene first comes on screen and again whenever a scene pushed over it is popped,
// so everything here must bear repeating. onExitTransitionStarted() takes the listeners away again
// in between.
void GamePlay::onEnterTransitionFinished() {
    Layer::onEnterTransitionFinished();

    eng::AudioEngine* audio = eng::services().audio;
    // Starts the music only if none is playing, so coming back from the pause screen or the shop
    // does not begin the track anew.
    if (Macros::getInstance()->soundOn && audio != nullptr && !audio->isBackgroundMusicPlaying()) {
        audio->playBackgroundMusic(AssetNames::kMusic, true);
    }
    removeAimLines();
    // The balance was read when the game was built, and a visit to the shop may have changed it
    // since.
    updateCurrentCoinsFromShop();

    eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    // Never two of each: a leftover registration from an unbalanced hook would double rewards.
    if (rewardMainListener != nullptr)
        dispatcher->removeEventListener(rewardMainListener);
    // Removes by event name, so every listener for this event goes, whoever added it. The main
    // reward's listener is removed by its pointer instead, which leaves other listeners for that
    // event alone.
    dispatcher->removeCustomEventListeners(SceneEvents::rewardUseSkill);
    rewardMainListener = eng::EventListenerCustom::create(
        SceneEvents::rewardUserMain, [this](eng::EventCustom*) { rewardAfterWatchAdFromMain(); });
    skillRewardListener = eng::EventListenerCustom::create(
        SceneEvents::rewardUseSkill, [this](eng::EventCustom*) { useSkill(); });
    // Listeners with a fixed priority are not tied to a node, yet these capture this layer. They
    // have to be removed by hand when the scene is left, or they would call a layer that is
    // covered or gone.
    dispatcher->addEventListenerWithFixedPriority(rewardMainListener, 1);
    dispatcher->addEventListenerWithFixedPriority(skillRewardListener, 1);

    // Comes last, so a continued game finds its coins and listeners in place.
    // GameFlow::continueLostGame() sets the flag just before it pops the game-over screen.
    if (Macros::getInstance()->continueGranted)
        continueFromGameOver();
}

void GamePlay::onExitTransitionStarted() {
    eng::EventDispatcher* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    if (rewardMainListener != nullptr)
        dispatcher->removeEventListener(rewardMainListener);
    // Cleared so that the next entry does not try to remove a listener that is already gone.
    rewardMainListener = nullptr;
    dispatcher->removeCustomEventListeners(SceneEvents::rewardUseSkill);
    skillRewardListener = nullptr;
    Layer::onExitTransitionStarted();
}
