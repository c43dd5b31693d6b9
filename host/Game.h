#pragma once
// The game inside one host's engine, from its start to its end. Every host (the desktop program,
// the library a Java VM loads, the test harness, the benchmarks) makes one right after its engine
// and lets it go before the engine, so the game starts and stops in the same order everywhere:
// the game-wide values as a new process has them, the menu sheet, the application and its
// launch; at the end, the application deleted while the engine whose audio it shuts down is
// still there. A second Game in the same process starts as the first did.

#include <string>

namespace eng {
class Engine;
}

class Game {
  public:
    /// How launch() went.
    enum class Launch {
        /// The application was created and launched.
        Started,
        /// The menu sheet cannot be used (see StartSheet): no application was created.
        NoStartSheet,
        /// The application was created but did not launch.
        Failed,
    };
    /// Whether launch() first loads the menu sheet and refuses to start without it.
    enum class StartSheetCheck { Required, Skipped };

    /// Puts the game-wide values back to what a new process starts with (appFreshStart), so
    /// make it before setting anything of the game's. `engine` must outlive this; main thread.
    explicit Game(eng::Engine& engine);
    /// Deletes the application, if there is one (appShutdownEntry): it shuts down the engine's
    /// audio, so the engine must still be there. Main thread.
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    /// Loads the menu sheet unless `check` skips it, creates the application (appStartupEntry)
    /// and launches it in the engine. Anything but Started leaves one sentence in `why`. Once
    /// per Game; main thread.
    Launch launch(std::string& why, StartSheetCheck check = StartSheetCheck::Required);

  private:
    eng::Engine& engine_;
};
