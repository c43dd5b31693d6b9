#pragma once
// Statistics of the bot's games as CSV files: one row per game (--stats) and, optionally, one
// row per volley (--stats-volleys), each file with one header line. The bot calls the three
// hooks at the moments it sees; everything else is read from the game's read-only face and the
// saved progress, so the rows show the game's own end state.
//
// The bot never watches an ad, so nothing is ever granted by one: between two aims the ball
// total and the coin balance change only by pickups, which is how those are counted. Skill uses
// and continues count what the bot pressed (it presses neither today).

#include <cstdint>
#include <cstdio>
#include <string>

class GameView;

class GameStats {
  public:
    /// Column names of the two files, as their header lines.
    static const char* gameHeader();
    static const char* volleyHeader();

    GameStats() = default;
    ~GameStats();
    GameStats(const GameStats&) = delete;
    GameStats& operator=(const GameStats&) = delete;

    /// Creates the files and writes their header lines; an empty path writes no such file.
    /// False, with `error` naming the file, when one cannot be created.
    bool open(const std::string& gamesPath, const std::string& volleysPath, std::string& error);
    /// Closes the files; false, with `error` naming the first file and why, when a row or the
    /// header could not be written to it (a full disk).
    bool close(std::string& error);
    /// What every row of this run names: the run's seed and the bot's strategy.
    void setRun(uint32_t seed, std::string strategy);

    /// A new game is on screen and ready for its first aim, `frame` being the engine's count.
    void gameStarted(const GameView& view, int64_t frame);
    /// The bot has released a volley; `skillOffered` tells whether the skill was on offer.
    void volleyFired(const GameView& view, bool skillOffered);
    /// The game is over: lost (its game-over screen shows), or `stopped` by the bot at its
    /// volley limit; writes its rows.
    void gameEnded(const GameView& view, int64_t frame, bool stopped);

  private:
    // Counts the pickups since the last look and closes the previous volley's row.
    void catchUp(const GameView& view);

    std::FILE* games_ = nullptr;
    std::FILE* volleys_ = nullptr;
    std::string gamesPath_;
    std::string volleysPath_;
    uint32_t seed_ = 0;
    std::string strategy_;

    bool inGame_ = false;
    int game_ = 0;
    int skin_ = 0;
    int64_t startFrame_ = 0;
    int startCoins_ = 0;
    int volleyCount_ = 0;
    int extraBalls_ = 0;
    int coinPickups_ = 0;
    int skillOffers_ = 0;
    int skillUses_ = 0;
    int continues_ = 0;
    // The last look: ball total, coins and score.
    int lastBalls_ = 0;
    int lastCoins_ = 0;
    int lastScore_ = 0;
    // The volley in flight, written once its hits are known.
    bool volleyOpen_ = false;
    int volleyBalls_ = 0;
    int volleyBlocks_ = 0;
    int64_t volleyValue_ = 0;
    int volleyLowestRow_ = -1;
    int volleyStartScore_ = 0;
};
