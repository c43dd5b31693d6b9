#include "host/AutoPlayer.h"

#include "host/AdOverlay.h"
#include "host/GameStats.h"
#include "host/InputSink.h"
#include "host/PlanBoard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Sprite.h"
#include "engine/runtime/Engine.h"
#include "game/app/GameView.h"
#include "game/services/SavedKeys.h"
#include "game/services/Wardrobe.h"

namespace {

// The bot's own stream: a fixed offset from the game's seed keeps the two independent.
constexpr uint32_t kBotSeedOffset = 0x9E3779B9u;
// Moves between the finger going down and lifting, one per frame, like a quick swipe.
constexpr int kAimMoves = 4;
// Frames the planner lets a board slide into place after its advance (the slide takes 0.2 s),
// and a new game to show a skin equipped at its start.
constexpr int kSettleFrames = 13;
// The random bot stays this many degrees inside the game's aim window at each end, clear of
// releases the game would refuse; it picks angles in tenths of a degree.
constexpr float kAimMarginDegrees = 10.f;
constexpr float kAimStepsPerDegree = 10.f;
// The down point lies this far along the line from the ball's start to the release point.
constexpr float kSwipeStart = 0.6f;

eng::Sprite* findFrame(eng::Node* root, const std::string& frame) {
    if (!root)
        return nullptr;
    if (auto* sprite = dynamic_cast<eng::Sprite*>(root);
        sprite && sprite->isVisible() && sprite->getSpriteFrameName() == frame) {
        return sprite;
    }
    for (eng::Node* child : root->getChildren()) {
        if (eng::Sprite* found = findFrame(child, frame))
            return found;
    }
    return nullptr;
}

}  // namespace

AutoPlayer::AutoPlayer(eng::Engine& engine, InputSink& input, int games, bool printLines,
                       std::FILE* out)
    : engine_(engine),
      input_(input),
      games_(games),
      printLines_(printLines),
      out_(out),
      aim_(engine.random().seed() + kBotSeedOffset),
      planner_(AimPlanner::Settings{}) {}

std::optional<BotStrategy> AutoPlayer::strategyNamed(std::string_view name) {
    if (name == "random")
        return BotStrategy::Random;
    if (name == "planner")
        return BotStrategy::Planner;
    return std::nullopt;
}

const char* AutoPlayer::nameOf(BotStrategy strategy) {
    return strategy == BotStrategy::Random ? "random" : "planner";
}

bool AutoPlayer::tapFrame(const std::string& frameName) {
    eng::Sprite* sprite = findFrame(engine_.director().getRunningScene(), frameName);
    if (!sprite)
        return false;
    const eng::Size size = sprite->getContentSize();
    const eng::Vec2 centre =
        sprite->convertToWorldSpace(eng::Vec2(size.width / 2.f, size.height / 2.f));
    input_.touchDown(centre);
    input_.touchUp(centre);
    acted();
    return true;
}

void AutoPlayer::beforeFrame() {
    if (finished())
        return;
    ++idleFrames_;
    if (givenUp())
        return;
    if (aimFramesLeft_ > 0) {
        continueAim();
        return;
    }
    if (closeAd())
        return;
    if (wait_ > 0) {
        --wait_;
        return;
    }
    actOn(GameView(engine_.director()));
}

bool AutoPlayer::givenUp() {
    // The game's own state says whether a volley is out: in play and not ready to aim.
    const GameView seen(engine_.director());
    const bool volleyOut = seen.screen() == GameScreen::Play && !seen.mayAim();
    if (volleyOut != volleyOut_) {
        volleyOut_ = volleyOut;
        acted();
    }
    if (volleyOut_ && idleFrames_ > volleyFrameLimit_) {
        failure_ = "a volley has not come home after " + std::to_string(volleyFrameLimit_) +
                   " frames (game " + std::to_string(played_ + 1) + ", volley " +
                   std::to_string(volleys_) + ")";
        return true;
    }
    if (!volleyOut_ && idleFrames_ > waitFrameLimit_) {
        failure_ = "waited " + std::to_string(waitFrameLimit_) + " frames for " + awaited_;
        return true;
    }
    return false;
}

void AutoPlayer::continueAim() {
    --aimFramesLeft_;
    const float t = 1.f - float(aimFramesLeft_) / float(kAimMoves);
    const eng::Vec2 p = aimStart_ + (aimEnd_ - aimStart_) * t;
    if (aimFramesLeft_ == 0) {
        input_.touchUp(p);
        ++volleys_;
        acted();
        wait_ = 10;
    } else {
        input_.touchMove(p);
    }
}

bool AutoPlayer::closeAd() {
    // Closed at once: a rewarded ad then grants nothing.
    auto* ad = dynamic_cast<AdOverlay*>(engine_.overlay());
    if (ad == nullptr)
        return false;
    const eng::Rect close = ad->closeButton();
    const eng::Vec2 centre(close.midX(), close.midY());
    input_.touchDown(centre);
    input_.touchUp(centre);
    return true;
}

void AutoPlayer::actOn(const GameView& view) {
    const GameScreen screen = view.screen();
    if (screen == GameScreen::None)
        return;
    if (screen == GameScreen::GameOver) {
        if (!onGameOver_) {
            onGameOver_ = true;
            gameOver(view, false);
            acted();
            wait_ = 90;  // let the player "read" the score before replaying
            return;
        }
        awaited_ = "the game-over screen's replay button (button_replay.png)";
        if (!finished() && tapFrame("button_replay.png"))
            wait_ = 30;
        return;
    }
    onGameOver_ = false;
    if (screen == GameScreen::Pause && stopping_) {
        awaited_ = "the pause screen's replay button (button_replay.png)";
        if (tapFrame("button_replay.png")) {
            stopping_ = false;
            wait_ = 30;
        }
        return;
    }
    if (screen == GameScreen::Play) {
        awaited_ = "the game to take aim";
        if (view.mayAim())
            playTurn(view);
        return;
    }
    awaited_ = "the menu's play button (home_play.png)";
    if (tapFrame("home_play.png"))
        wait_ = 30;
}

void AutoPlayer::playTurn(const GameView& view) {
    if (!inGame_) {
        inGame_ = true;
        if (skin_ > 0) {
            // As a player choosing in the shop: owned, equipped, and shown by the next idle tick.
            Wardrobe(engine_.store()).ownAndEquip(skin_);
            wait_ = kSettleFrames;
        }
        if (stats_ != nullptr)
            stats_->gameStarted(view, engine_.frames());
        if (wait_ > 0)
            return;
    }
    if (strategy_ == BotStrategy::Planner && !turnSettled_) {
        turnSettled_ = true;
        wait_ = kSettleFrames;
        return;
    }
    turnSettled_ = false;
    if (volleyLimit_ > 0 && volleys_ >= volleyLimit_) {
        gameOver(view, true);
        if (!finished() && tapFrame("pause_button.png")) {
            stopping_ = true;
            wait_ = 30;
        }
        return;
    }
    if (stats_ != nullptr)
        stats_->volleyFired(view, view.skillOffered());
    if (strategy_ == BotStrategy::Planner) {
        aimPlanned(view);
    } else {
        aim(view.launch());
    }
}

void AutoPlayer::aimPlanned(const GameView& view) {
    const PlanBoard board = PlanBoard::read(view);
    const std::optional<AimPlanner::Choice> choice = planner_.choose(board);
    // No usable angle on this screen: fall back to a random aim rather than stall.
    if (!choice) {
        aim(view.launch());
        return;
    }
    aimEnd_ = choice->target;
    aimStart_ = board.launch.point + (choice->target - board.launch.point) * kSwipeStart;
    input_.touchDown(aimStart_);
    aimFramesLeft_ = kAimMoves;
    acted();
}

void AutoPlayer::aim(const GameLaunch& launch) {
    const eng::Vec2 origin = launch.aimOrigin;
    // An angle well inside the game's window, a point below the top bar.
    const float lowest = launch.minDegrees + kAimMarginDegrees;
    const float span = launch.maxDegrees - kAimMarginDegrees - lowest;
    const int steps = static_cast<int>(std::lround(span * kAimStepsPerDegree)) + 1;
    const float degrees = lowest + float(aim_.uniform(steps)) / kAimStepsPerDegree;
    const float radians = degrees * std::numbers::pi_v<float> / 180.f;
    const float reach = 150.f;
    const eng::Vec2 dir(std::cos(radians), std::sin(radians));
    aimEnd_ = origin + dir * reach;
    aimStart_ = origin + dir * (reach * 0.6f);
    input_.touchDown(aimStart_);
    aimFramesLeft_ = kAimMoves;
    acted();
}

void AutoPlayer::gameOver(const GameView& view, bool stopped) {
    ++played_;
    inGame_ = false;
    turnSettled_ = false;
    if (stats_ != nullptr)
        stats_->gameEnded(view, engine_.frames(), stopped);
    const int score = view.score();
    const int balls = view.ballTotal();
    totalScore_ += score;
    if (score > bestScore_)
        bestScore_ = score;
    if (printLines_) {
        std::fprintf(out_, "game %d: score %d, volleys %d, balls %d%s\n", played_, score, volleys_,
                     balls, stopped ? " (stopped at the volley limit)" : "");
        std::fflush(out_);
    }
    volleys_ = 0;
}

void AutoPlayer::printSummary(std::FILE* out) const {
    if (!printLines_)
        return;
    const long mean = played_ > 0 ? totalScore_ / played_ : 0;
    // A best score the save file did not take is not claimed as kept. The summary ends the run,
    // so it waits out of the exit's own bound rather than on top of it.
    eng::KeyValueStore& store = engine_.store();
    store.flushBeforeExit();
    const std::vector<std::string> unsaved = store.unsavedKeys();
    const bool bestSaved =
        std::find(unsaved.begin(), unsaved.end(), SavedKeys::bestScore) == unsaved.end();
    std::fprintf(out, "games %d, best score %d%s, mean score %ld\n", played_, bestScore_,
                 bestSaved ? "" : " (not saved)", mean);
}
