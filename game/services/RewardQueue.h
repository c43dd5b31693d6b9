#pragma once
// Rewarded-ad results on their way to the game. An ad network reports from the app's own
// thread, and a phone's reward comes with the ad's close, before anything the player does after
// it: a result posted here reaches jniRewardResult at the game's next frame or before the next
// input the host feeds, whichever comes first, oldest first, and never while the game is in the
// background (its frame loop stopped).

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class RewardQueue {
  public:
    /// Queues jniRewardResult(kind, result) for the main thread. Callable from any thread while
    /// the engine runs.
    void post(int kind, int result);
    /// Applies every waiting result now, oldest first. Main thread only.
    void deliver();
    /// deliver(), unless the game is in the background. Main thread only.
    void deliverIfRunning();
    /// True while a result waits.
    bool waiting() const;

  private:
    struct Waiting {
        mutable std::mutex lock;
        std::vector<std::pair<int, int>> results;
    };
    static void deliver(Waiting& waiting);

    // Shared with the frame's queued delivery, which finds the results taken when an input
    // came first.
    std::shared_ptr<Waiting> waiting_ = std::make_shared<Waiting>();
};
