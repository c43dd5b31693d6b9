/*
 * Writes up to two CSV tables, one row per game and one per volley, from snapshots of the game's
 * view. Pickups and hits are not reported directly: catchUp() works them out by comparing the
 * view's totals with those stored earlier. A volley's row is therefore written late, by the next
 * volleyFired() or by gameEnded(). Call gameStarted() first; outside a game those two do nothing.
 */
#include "host/GameStats.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <utility>

#include "engine/base/Services.h"
#include "engine/platform/KeyValueStore.h"
#include "game/app/GameView.h"
#include "game/services/SavedKeys.h"

namespace {

std::FILE* create(const std::string& path, const char* header, std::string& error) {
    // An empty path means this table is not wanted: null without an error, and the writers skip a
    // null file.
    if (path.empty())
        return nullptr;
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        error = "cannot create the statistics file " + path;
        return nullptr;
    }
    std::fprintf(file, "%s\n", header);
    return file;
}

}  // namespace

const char* GameStats::gameHeader() {
    return "seed,game,strategy,skin,score,volleys,ball_total,coins_earned,extra_ball_pickups,"
           "coin_pickups,skill_offers,skill_uses,continues,frames,ended";
}

const char* GameStats::volleyHeader() {
    return "seed,game,volley,balls,blocks,block_value,lowest_row,hits";
}

GameStats::~GameStats() {
    if (games_ != nullptr)
        std::fclose(games_);
    if (volleys_ != nullptr)
        std::fclose(volleys_);
}

bool GameStats::open(const std::string& gamesPath, const std::string& volleysPath,
                     std::string& error) {
    gamesPath_ = gamesPath;
    volleysPath_ = volleysPath;
    games_ = create(gamesPath, gameHeader(), error);
    // Failure is read from error alone, so it must come in empty.
    if (!error.empty())
        return false;
    volleys_ = create(volleysPath, volleyHeader(), error);
    return error.empty();
}

bool GameStats::close(std::string& error) {
    for (auto [file, path] :
         {std::pair{&games_, &gamesPath_}, std::pair{&volleys_, &volleysPath_}}) {
        if (*file == nullptr)
            continue;
        // A full disk shows only here: every row before went to the buffer or failed quietly.
        const bool failed = std::ferror(*file) != 0;
        const bool closed = std::fclose(*file) == 0;
        // Taken at once, before building the message can change errno.
        const int why = errno;
        *file = nullptr;
        if ((failed || !closed) && error.empty()) {
            error = "the statistics file " + *path + " could not be written";
            if (!closed)
                error += std::string(": ") + std::strerror(why);
        }
    }
    return error.empty();
}

void GameStats::setRun(uint32_t seed, std::string strategy) {
    seed_ = seed;
    strategy_ = std::move(strategy);
}

void GameStats::gameStarted(const GameView& view, int64_t frame) {
    inGame_ = true;
    ++game_;
    skin_ = eng::services().store->getInteger(SavedKeys::monsterCurrent);
    startFrame_ = frame;
    startCoins_ = view.coins();
    volleyCount_ = 0;
    extraBalls_ = 0;
    coinPickups_ = 0;
    skillOffers_ = 0;
    skillUses_ = 0;
    continues_ = 0;
    lastBalls_ = view.ballTotal();
    lastCoins_ = startCoins_;
    lastScore_ = view.score();
    volleyOpen_ = false;
}

void GameStats::catchUp(const GameView& view) {
    const int balls = view.ballTotal();
    const int coins = view.coins();
    // Only rises count, so a fall does not cancel earlier pickups: coins going 12, 9, 11 over two
    // calls add 0, then 2.
    extraBalls_ += std::max(0, balls - lastBalls_);
    coinPickups_ += std::max(0, coins - lastCoins_);
    lastBalls_ = balls;
    lastCoins_ = coins;
    lastScore_ = view.score();
    if (!volleyOpen_)
        return;
    volleyOpen_ = false;
    if (volleys_ == nullptr)
        return;
    // Hits are derived from the score: a gain of 30 at 3 points a hit makes 10. The floor of 1
    // keeps the divisor from being zero.
    const int points = std::max(1, view.hit().points);
    const int hits = (lastScore_ - volleyStartScore_) / points;
    std::fprintf(volleys_, "%" PRIu32 ",%d,%d,%d,%d,%" PRId64 ",", seed_, game_, volleyCount_,
                 volleyBalls_, volleyBlocks_, volleyValue_);
    // With no numbered block on the board when the volley was fired, this column stays empty; its
    // comma still follows.
    if (volleyLowestRow_ >= 0)
        std::fprintf(volleys_, "%d", volleyLowestRow_);
    std::fprintf(volleys_, ",%d\n", hits);
}

void GameStats::volleyFired(const GameView& view, bool skillOffered) {
    if (!inGame_)
        return;
    // Must run before the count and the volley fields change, because the row of the previous
    // volley is still written from them.
    catchUp(view);
    ++volleyCount_;
    if (skillOffered)
        ++skillOffers_;
    volleyOpen_ = true;
    volleyBalls_ = view.volley().balls;
    volleyBlocks_ = 0;
    volleyValue_ = 0;
    volleyLowestRow_ = -1;
    for (const GameCell& cell : view.cells()) {
        if (cell.kind != BlockKind::Number)
            continue;
        ++volleyBlocks_;
        volleyValue_ += cell.hits;
        // -1 marks that no row has been found yet; after that the smallest row number wins.
        if (volleyLowestRow_ < 0 || cell.row < volleyLowestRow_)
            volleyLowestRow_ = cell.row;
    }
    volleyStartScore_ = view.score();
}

void GameStats::gameEnded(const GameView& view, int64_t frame, bool stopped) {
    if (!inGame_)
        return;
    // Closes the last volley and brings the pickup totals up to date before the game's row uses
    // them.
    catchUp(view);
    inGame_ = false;
    if (games_ != nullptr) {
        std::fprintf(games_, "%" PRIu32 ",%d,%s,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%" PRId64 ",%s\n",
                     seed_, game_, strategy_.c_str(), skin_ > 10 ? skin_ - 10 : 0, view.score(),
                     volleyCount_, view.ballTotal(), view.coins() - startCoins_, extraBalls_,
                     coinPickups_, skillOffers_, skillUses_, continues_, frame - startFrame_,
                     stopped ? "limit" : "lost");
        // Flushed per game, so the rows of finished games have left the buffer if the run dies
        // later.
        std::fflush(games_);
    }
    if (volleys_ != nullptr)
        std::fflush(volleys_);
}
