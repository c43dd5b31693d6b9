#pragma once
// Rewarded-ad results on their way to the game. An ad network reports from the app's own
// thread, and a phone's reward comes with the ad's close, before anything the player does after
// it: a result posted here reaches jniRewardResult at the game's next frame or before the next
// input the host feeds, whichever comes first, oldest first, and never while the game is in the
// background (its frame loop stopped). This is the one hand-off of results to the main thread:
// whatever reports them (the app's ad bridge, a stand-in ad, an input script) posts here.

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "game/services/RewardKind.h"

class RewardQueue {
  public:
    /// Queues the result of a rewarded ad of `kind` for the main thread. Callable from any
    /// thread while the engine runs.
    void post(RewardKind kind, int32_t result);
    /// The same for a result as the app's Java side reports it, with the kind's number: it
    /// reaches jniRewardResult as it came, which refuses a number that is no kind.
    void postNumbered(int32_t kind, int32_t result);
    /// Applies every waiting result now, oldest first. Main thread only.
    void deliver();
    /// deliver(), unless the game is in the background. Main thread only.
    void deliverIfRunning();
    /// True while a result waits.
    bool waiting() const;

  private:
    struct Waiting {
        mutable std::mutex lock;
        std::vector<std::pair<int32_t, int32_t>> results;
    };
    static void deliver(Waiting& waiting);

    // Shared with the frame's queued delivery, which finds the results taken when an input
    // came first.
    std::shared_ptr<Waiting> waiting_ = std::make_shared<Waiting>();
};
