// Crash safety of the save file: a process that saves in a loop is killed with SIGKILL at
// hundreds of seeded random moments; after every kill the file must read cleanly as a state the
// process really had, and never as an older one than the file already held.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "engine/platform/KeyValueStore.h"
#include "tests/engine/platform/ScratchDir.h"

namespace eng {
namespace {

using testing::ScratchDir;

constexpr int kTrials = 300;
constexpr int kKeys = 8;
// A kill lands at a random moment of a window that starts this long and adapts to the disk: it
// doubles after a trial in which no write got through and halves after one in which one did, so
// the kills keep landing around the writes on a fast disk and on a busy one alike.
constexpr int kFirstWindowUs = 3000;
constexpr int kMinWindowUs = 500;
constexpr int kMaxWindowUs = 200000;
// The whole test stops early rather than run past this.
constexpr auto kBudget = std::chrono::seconds(10);
// A child is always killed long before it gets this far.
constexpr int kMaxRounds = 1000000;

std::string keyName(int i) {
    return "k" + std::to_string(i);
}

// The child: continues from the file, setting k0..k7 and then "round" to the next round number,
// and flushing now and then, until it is killed.
[[noreturn]] void saveInALoop(const std::string& dir) {
    KeyValueStore store(dir);
    for (int n = store.getInteger("round") + 1; n < kMaxRounds; ++n) {
        for (int i = 0; i < kKeys; ++i) store.setInteger(keyName(i), n);
        store.setInteger("round", n);
        if (n % 8 == 0)
            store.flush();
    }
    ::_exit(0);
}

// How far the saved state has come (the sum of the keys), or -1 when it is not one of the states
// the child can have had: "round" = r, then k0..kj = r + 1 and the rest = r.
long progressOf(const KeyValueStore::Values& values) {
    auto get = [&](const std::string& key) {
        auto it = values.find(key);
        return it == values.end() ? 0 : std::get<int32_t>(it->second);
    };
    const int round = get("round");
    long sum = round;
    bool ahead = true;
    for (int i = 0; i < kKeys; ++i) {
        const int k = get(keyName(i));
        if (k == round + 1 && ahead) {
        } else if (k == round) {
            ahead = false;
        } else {
            return -1;
        }
        sum += k;
    }
    return sum;
}

TEST(KeyValueStoreCrashTest, AKillAtAnyMomentLeavesTheOldOrTheNewFile) {
    ScratchDir dir;
    std::mt19937 random(20261225);
    int windowUs = kFirstWindowUs;
    const auto start = std::chrono::steady_clock::now();
    long progress = 0;
    int trials = 0;
    int advanced = 0;
    for (; trials < kTrials && std::chrono::steady_clock::now() - start < kBudget; ++trials) {
        const int delay = std::uniform_int_distribution<int>(0, windowUs)(random);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            saveInALoop(dir.path());
        ::usleep(static_cast<useconds_t>(delay));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "trial " << trials << ": the child ended by itself";

        if (!dir.exists(KeyValueStore::kFileName)) {
            windowUs = std::min(windowUs * 2, kMaxWindowUs);
            continue;  // killed before its first write ever finished
        }
        KeyValueStore::Values values;
        std::string why;
        ASSERT_TRUE(KeyValueStore::parse(dir.read(KeyValueStore::kFileName), values, why))
            << "trial " << trials << " (killed after " << delay << " us): " << why;
        const long now = progressOf(values);
        ASSERT_GE(now, 0) << "trial " << trials << ": a state the child never had";
        ASSERT_GE(now, progress) << "trial " << trials << ": the file went back";
        if (now > progress) {
            ++advanced;
            windowUs = std::max(windowUs / 2, kMinWindowUs);
        } else {
            windowUs = std::min(windowUs * 2, kMaxWindowUs);
        }
        progress = now;
    }
    EXPECT_GT(advanced, 0) << "no trial got a write through: the test proved nothing";
    EXPECT_FALSE(dir.exists("progress.kv.damaged-1"));
    std::printf("%d kills, the file moved on in %d of them\n", trials, advanced);
}

}  // namespace
}  // namespace eng
