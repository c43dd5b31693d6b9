#pragma once
// Game-time callbacks. Each update(dt) runs, in this order: per-frame updates by priority (lower
// first, then order of scheduling), interval timers (targets in order of first scheduling), then
// the functions queued for the main thread. A paused target's timers and updates neither run nor
// accumulate time. dt is multiplied by the time scale first; a Scheduler can itself be driven
// by another one through scheduleUpdate.

#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class Scheduler : public Ref {
  public:
    /// Repeat count meaning "until unscheduled".
    static constexpr unsigned kRepeatForever = UINT_MAX;
    /// Priority the engine's own updates (the action manager) use: before everything else.
    static constexpr int kPrioritySystem = INT_MIN;

    /// An autoreleased scheduler.
    static Scheduler* create();
    Scheduler() = default;
    ~Scheduler() override;

    /// Calls `callback(dt)` for `target` every `interval` seconds (0 = every frame) after an
    /// initial `delay`; runs `repeat` + 1 times in all (kRepeatForever: until unscheduled). The
    /// callback gets the interval (the frame's dt for interval 0). Scheduling an existing
    /// (key, target) replaces its timing. `paused` is the target's pause state when it has none
    /// yet; a target already known keeps its state.
    void schedule(std::function<void(float)> callback, void* target, float interval,
                  unsigned repeat, float delay, bool paused, const std::string& key);
    /// Same as above, repeating for ever without delay.
    void schedule(std::function<void(float)> callback, void* target, float interval, bool paused,
                  const std::string& key);
    /// Removes the timer `key` of `target`; safe inside that timer's own callback.
    void unschedule(const std::string& key, void* target);
    /// Removes all timers and the per-frame update of `target`, and forgets its pause state.
    void unscheduleAllForTarget(void* target);
    /// Removes everything scheduled (the pending main-thread functions stay).
    void unscheduleAll();
    /// True when `target` has a timer `key`.
    bool isScheduled(const std::string& key, void* target) const;

    /// Calls `callback(dt)` once per update for `target`, ordered by `priority` (lower first).
    /// A second call for the same target replaces the first.
    void scheduleUpdate(void* target, int priority, bool paused,
                        std::function<void(float)> callback);
    /// Removes the per-frame update of `target`.
    void unscheduleUpdate(void* target);

    /// Stops the timers and update of `target` from running and accumulating time.
    void pauseTarget(void* target);
    /// Lets them run again from where they stopped.
    void resumeTarget(void* target);
    /// True when `target` is paused.
    bool isTargetPaused(void* target) const;

    /// Multiplies every dt given to update (1 by default; 3 runs three times faster).
    void setTimeScale(float scale) { timeScale_ = scale; }
    /// See setTimeScale.
    float getTimeScale() const { return timeScale_; }

    /// Advances game time by `dt` seconds (before the time scale); main thread only.
    void update(float dt);
    /// Queues `fn` to run on the main thread at the next update; callable from any thread.
    void performFunctionInMainThread(std::function<void()> fn);
    /// Updates begun so far, the running one included: game time in whole updates, for work
    /// due a fixed number of updates after it started.
    uint64_t getUpdateCount() const { return updateCount_; }

  private:
    struct Timer;
    struct TargetState;
    struct UpdateEntry;

    std::shared_ptr<TargetState> stateFor(void* target, bool paused);
    std::shared_ptr<TargetState> findState(void* target) const;
    void runTimer(TargetState& state, Timer& timer, double dt);
    void runMainThreadFunctions();
    /// Takes out what was removed while an update ran and files the updates scheduled meanwhile.
    void settle();
    void insertUpdate(std::shared_ptr<UpdateEntry> entry);

    // While an update runs, these lists keep their order and length: whatever is removed is only
    // marked so (and taken out by settle once it ends), new updates wait in pendingUpdates_, and
    // new targets and timers go at the back, where a running pass does not reach them. So an
    // update walks the lists themselves, with no copy and nothing freed under a callback.
    std::vector<std::shared_ptr<TargetState>> targets_;
    std::unordered_map<void*, std::shared_ptr<TargetState>> stateByTarget_;
    std::vector<std::shared_ptr<UpdateEntry>> updates_;
    std::vector<std::shared_ptr<UpdateEntry>> pendingUpdates_;
    // Timers replaced while an update runs; one of them may be the one running.
    std::vector<std::shared_ptr<Timer>> replacedTimers_;
    int running_ = 0;         // updates in progress (an update may drive another)
    bool unsettled_ = false;  // something was marked removed while one ran
    // Counts the passes over one target's timers; a timer made during a pass carries its
    // number and waits for the next.
    uint64_t timerPass_ = 0;
    float timeScale_ = 1.f;
    uint64_t updateCount_ = 0;

    std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;
    std::atomic<bool> queued_{false};  // queue_ may hold something; read without the lock
};

}  // namespace eng
