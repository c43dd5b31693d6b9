#include "jni/GameHost.h"

#include "desktop/StateDump.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/platform/JavaBackend.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/runtime/Engine.h"
#include "game/app/AppEntry.h"
#include "game/app/AppStartup.h"
#include "game/services/RewardResult.h"

namespace {

// Enough sounds to tell what the last seconds of play asked for, bounded for a run of hours.
constexpr size_t kSoundsKept = 1024;
// The same for the saved values: the game saves a few a game.
constexpr size_t kWritesKept = 1024;

}  // namespace

GameHost::GameHost(const Options& options, std::unique_ptr<eng::JavaBackend> java) {
    eng::EngineConfig config = AppEntry::engineConfig();
    config.assetRoot = options.assetDir;
    config.saveDir = options.saveDir;
    config.seed = options.seed;
    config.headless = true;
    config.audio = false;
    config.renderEveryFrame = false;
    engine_ = std::make_unique<eng::Engine>(config);
    if (!engine_->ok()) {
        error_ = engine_->error();
        engine_.reset();
        return;
    }
    engine_->audio().setPlayObserver([this](const std::string& name, bool music) {
        if (sounds_.size() >= kSoundsKept)
            sounds_.erase(sounds_.begin(), sounds_.begin() + kSoundsKept / 2);
        sounds_.push_back(music ? "music:" + name : name);
    });
    engine_->store().setWriteObserver(
        [this](const std::string& key, const eng::KeyValueStore::Value& value) {
            if (savedWrites_.size() >= kWritesKept)
                savedWrites_.erase(savedWrites_.begin(), savedWrites_.begin() + kWritesKept / 2);
            savedWrites_.push_back({key, value, engine_ ? engine_->frames() : 0});
        });
    if (java)
        engine_->java().setBackend(std::move(java));
    appFreshStart();
    appStartupEntry();
    if (!engine_->launch()) {
        error_ = "the game could not start";
        appShutdownEntry();
        engine_.reset();
    }
}

GameHost::~GameHost() {
    if (!engine_)
        return;
    // The app goes before its engine: its destructor shuts down this engine's audio.
    appShutdownEntry();
    engine_.reset();
}

void GameHost::frames(int count) {
    for (int i = 0; i < count; ++i) engine_->frame();
}

void GameHost::touchDown(eng::Vec2 point) {
    rewards_.deliverIfRunning();
    engine_->touchDown(0, point);
}

void GameHost::touchMove(eng::Vec2 point) {
    rewards_.deliverIfRunning();
    engine_->touchMove(0, point);
}

void GameHost::touchUp(eng::Vec2 point) {
    rewards_.deliverIfRunning();
    engine_->touchUp(0, point);
}

void GameHost::enterBackground() {
    engine_->enterBackground();
}

void GameHost::enterForeground() {
    engine_->enterForeground();
}

std::string GameHost::stateJson() const {
    return StateDump::write(*engine_, sounds_, savedWrites_);
}

bool GameHost::onMainThread() const {
    return engine_->director().isMainThread();
}

void GameHost::reportReward(int kind, int result) {
    if (onMainThread()) {
        // Any result still waiting came first.
        rewards_.deliver();
        jniRewardResult(kind, result);
        return;
    }
    rewards_.post(kind, result);
}
