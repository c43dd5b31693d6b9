/*
 * Builds an engine and the game on top of it, then drives both from a test one frame at a time.
 * Touches go into the engine, and step() runs the frames in which the game answers them. Queries
 * walk the node tree of the running scene, or read the engine's store, recorded audio and
 * collected log. A scene must therefore be started, by launchApp() or show(), before the tree
 * queries find anything. The engine is made before the game and outlives it.
 */
#include "tests/harness/GameHarness.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/headless/RecordingAudioBackend.h"
#include "engine/core/Director.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "game/app/AppEntry.h"
#include "host/Game.h"
#include "tests/engine/platform/ScratchDir.h"

GameHarness::GameHarness() : GameHarness(Options{}) {}

GameHarness::GameHarness(Options options)
    : options_(std::move(options)), logLines_(std::make_shared<std::vector<std::string>>()) {
    saveDir_ = options_.saveDir;
    if (saveDir_.empty()) {
        // Only a directory made here is owned, and so deleted at the end. One given in the options
        // stays, so a second harness can open it again.
        ownSaveDir_ = std::make_unique<eng::testing::ScratchDir>();
        saveDir_ = ownSaveDir_->path();
    }
    // Starts from the game's own configuration and overrides just what a test has to control.
    eng::EngineConfig config = AppEntry::engineConfig(options_.visibleHeight);
    config.assetRoot = options_.assetRoot.empty() ? TESS_ASSET_DIR : options_.assetRoot;
    config.saveDir = saveDir_;
    config.seed = options_.seed;
    config.headless = !options_.window;
    config.audio = false;
    config.renderEveryFrame = options_.renderEveryFrame;
    engine_ = std::make_unique<eng::Engine>(config);
    if (eng::RecordingAudioBackend* recording = engine_->recordedAudio())
        recording->keepCalls(options_.recordAudio);
    // The sink holds its own share of the list rather than `this`, so lines logged while the
    // engine shuts down still have somewhere to go.
    auto lines = logLines_;
    engine_->log().setSink(
        [lines](eng::Log::Level, const std::string& line) { lines->push_back(line); });
    game_ = std::make_unique<Game>(*engine_);
}

GameHarness::~GameHarness() {
    // The app goes first, while the audio engine its destructor shuts down is still this one's;
    // left for the next launch it would shut down the next test's audio instead.
    game_.reset();
    // The engine has to be gone before the directory it saves into is deleted.
    engine_.reset();
    ownSaveDir_.reset();
}

bool GameHarness::launchApp() {
    // Tests of missing art launch without the menu sheet, and every test reads the log from its
    // first line, which the sheet's check would take over while it loads.
    std::string why;
    // The result is kept before the step, so the return value tells of the launch alone. The text
    // in `why` is dropped.
    const bool launched =
        game_->launch(why, Game::StartSheetCheck::Skipped) == Game::Launch::Started;
    step();
    return launched;
}

void GameHarness::show(eng::Scene* scene) {
    eng::Director& d = director();
    // The view is set up once; a later show(), or one after launchApp(), keeps the view it finds.
    if (!d.getOpenGLView())
        AppEntry::setUpView(d);
    // The first scene has to be run, as there is nothing to replace. The step below then completes
    // the switch.
    if (d.getSceneStackSize() == 0) {
        d.runWithScene(scene);
    } else {
        d.replaceScene(scene);
    }
    step();
}

void GameHarness::step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->frame();
}

void GameHarness::stepSeconds(float seconds) {
    // Taking off a thousandth of a frame keeps float error just above a whole number from adding a
    // frame. 0.5 s gives 29.999, so 30 frames; 0.51 s gives 30.599, so 31.
    step(static_cast<int>(std::ceil(seconds * 60.f - 1e-3f)));
}

void GameHarness::touchDown(eng::Vec2 point) {
    // Down, move and up all use finger 0, so together they form one touch.
    engine_->touchDown(0, point);
}
void GameHarness::touchMove(eng::Vec2 point) {
    engine_->touchMove(0, point);
}
void GameHarness::touchUp(eng::Vec2 point) {
    engine_->touchUp(0, point);
}

// Both touches arrive before the frame runs, so no game time passes while the finger is down.
void GameHarness::tap(eng::Vec2 point) {
    touchDown(point);
    touchUp(point);
    step();
}

eng::Scene* GameHarness::runningScene() const {
    return engine_->director().getRunningScene();
}

// A parent comes before its children, and hidden nodes are visited too. The walk cannot stop
// early, which is why findIf ignores everything after its first match.
void GameHarness::visitAllImpl(eng::Node* node, const std::function<void(eng::Node*)>& fn) const {
    fn(node);
    for (eng::Node* child : node->getChildren()) visitAllImpl(child, fn);
}

eng::Node* GameHarness::find(const std::string& name) const {
    return findIf<eng::Node>([&](eng::Node* node) { return node->getName() == name; });
}

std::vector<eng::Node*> GameHarness::findAll(const std::string& name, eng::Node* root) const {
    std::vector<eng::Node*> out;
    visitAll(root, [&](eng::Node* node) {
        if (node->getName() == name)
            out.push_back(node);
    });
    return out;
}

std::string GameHarness::labelText(const std::string& name) const {
    // A node of another type with this name is skipped. An empty result can mean no such label or
    // a label without text.
    auto* label = findIf<eng::Label>([&](eng::Label* l) { return l->getName() == name; });
    return label ? label->getString() : std::string();
}

std::vector<std::string> GameHarness::labelTexts() const {
    std::vector<std::string> out;
    // Hidden labels count as well; showsText() is the one that checks visibility.
    for (eng::Label* label : all<eng::Label>()) out.push_back(label->getString());
    return out;
}

bool GameHarness::showsText(const std::string& text) const {
    return findIf<eng::Label>([&](eng::Label* label) {
               if (label->getString() != text)
                   return false;
               // A hidden ancestor hides the label, so the whole chain up to the root must be
               // visible. A hidden match returns false, and the search goes on to other labels
               // with the same text.
               for (eng::Node* n = label; n; n = n->getParent()) {
                   if (!n->isVisible())
                       return false;
               }
               return true;
           }) != nullptr;
}

std::string GameHarness::frameName(const std::string& name) const {
    auto* sprite = findIf<eng::Sprite>([&](eng::Sprite* s) { return s->getName() == name; });
    return sprite ? sprite->getSpriteFrameName() : std::string();
}

std::vector<std::string> GameHarness::soundsPlayed() const {
    auto* recording = engine_->recordedAudio();
    // Without a recording backend the list is empty, which looks the same as silence.
    return recording ? recording->effectsPlayed() : std::vector<std::string>{};
}

std::vector<std::string> GameHarness::musicPlayed() const {
    auto* recording = engine_->recordedAudio();
    return recording ? recording->musicPlayed() : std::vector<std::string>{};
}

bool GameHarness::musicPlaying() const {
    // Asks the audio engine for its present state, since musicPlayed() also lists tracks that have
    // stopped.
    return engine_->audio().isBackgroundMusicPlaying();
}

int GameHarness::savedInt(const std::string& key) const {
    return engine_->store().getInteger(key);
}

bool GameHarness::savedBool(const std::string& key) const {
    return engine_->store().getBool(key);
}

eng::KeyValueStore& GameHarness::store() {
    return engine_->store();
}

eng::JavaBridge& GameHarness::java() {
    return engine_->java();
}

void GameHarness::scriptRandom(std::vector<uint32_t> draws) {
    engine_->random().script(std::move(draws));
}

bool GameHarness::screenshot(const std::string& path) {
    // Frames are not drawn by default, so the picture is rendered here first. No game time passes.
    engine_->render();
    return engine_->screenshot(path);
}

eng::Director& GameHarness::director() {
    return engine_->director();
}
