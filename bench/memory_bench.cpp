// Peak resident memory of the game headless, as the program runs it (every frame drawn): at the
// main menu after start-up, and with 300 balls in play over a full board. Each is measured in a
// child process of its own, so one's peak does not hide in the other's.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "bench/PlaySupport.h"

namespace {

// Frames the menu or the play scene runs before the peak is read.
constexpr int kSettleFrames = 300;
constexpr int kPlayBalls = 300;

// The process's peak resident set so far, in MiB; -1 when /proc does not say.
double peakRssMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return -1.0;
}

// Runs `work` in a child process and returns the peak it reports (-1 when it fails).
double peakOf(const std::function<bool()>& work) {
    int fds[2];
    if (pipe(fds) != 0)
        return -1.0;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const double mb = work() ? peakRssMb() : -1.0;
        if (write(fds[1], &mb, sizeof mb) != static_cast<ssize_t>(sizeof mb))
            _exit(1);
        _exit(0);
    }
    close(fds[1]);
    double mb = -1.0;
    if (child < 0 || read(fds[0], &mb, sizeof mb) != static_cast<ssize_t>(sizeof mb))
        mb = -1.0;
    close(fds[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return mb;
}

bool atMenu() {
    std::optional<GameHarness> game;
    bench::startDrawnGame(game);
    if (!bench::bootToMenu(*game))
        return false;
    game->step(kSettleFrames);
    return bench::menuRunning(*game);
}

bool inPlay() {
    GameHarness::Options options;
    options.renderEveryFrame = true;
    options.recordAudio = false;
    bench::BusyPlay play(kPlayBalls, options);
    if (!play.ok())
        return false;
    for (int i = 0; i < kSettleFrames; ++i) {
        play.refill();
        play.frame(true);
    }
    return play.ok();
}

}  // namespace

int main() {
    const double menu = peakOf(atMenu);
    const double play = peakOf(inPlay);
    std::printf("peak resident memory, headless, every frame drawn (VmHWM of a process each)\n");
    std::printf("%-28s %8.1f MiB\n", "main menu after start-up", menu);
    std::printf("%-28s %8.1f MiB\n", "300 balls in play", play);
    if (menu > 0)
        std::printf("rss-menu-mb %.1f\n", menu);
    if (play > 0)
        std::printf("rss-play-mb %d %.1f\n", kPlayBalls, play);
    return menu > 0 && play > 0 ? 0 : 1;
}
