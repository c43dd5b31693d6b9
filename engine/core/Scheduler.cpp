/*
 * Runs timed callbacks and per-frame updates for arbitrary target pointers, advanced by one call
 * to update per frame. That call runs the updates in priority order, then each target's timers,
 * then applies postponed list edits, and finally drains functions queued through a mutex. Timers
 * and updates of a target share one state record, so a single pause flag stops both. Callbacks may
 * change the schedule while the lists are being walked, so removals in that phase only set flags
 * and new updates wait in a side list until settle. Shared pointers keep the flagged objects alive
 * until then.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

namespace eng {

namespace {
// Absorbs float rounding of summed frame times so a 1 s timer at 1/60 s fires on frame 60.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// With `useDelay` set, `elapsed` counts towards `delay`; afterwards it counts towards `interval`.
// `executed` is compared with `repeat`, so repeat 2 means three calls. `bornInPass` holds the pass
// number current at creation, which keeps a timer added by its own target's timer callback out of
// the walk in progress.
struct Scheduler::Timer {
    std::string key;
    std::function<void(float)> callback;
    double interval = 0;
    double delay = 0;
    unsigned repeat = 0;
    unsigned executed = 0;
    double elapsed = 0;
    uint64_t bornInPass = 0;
    bool useDelay = false;
    bool removed = false;
};

// Outlives its last timer: only the unscheduleAll calls drop it, so the pause flag survives while
// a target has nothing scheduled.
struct Scheduler::TargetState {
    void* target = nullptr;
    bool paused = false;
    bool removed = false;
    std::vector<std::shared_ptr<Timer>> timers;
};

struct Scheduler::UpdateEntry {
    std::shared_ptr<TargetState> state;
    int priority = 0;
    std::function<void(float)> callback;
    bool removed = false;
};

namespace {

template <class T>
void eraseRemoved(std::vector<std::shared_ptr<T>>& list) {
    std::erase_if(list, [](const std::shared_ptr<T>& item) { return item->removed; });
}

// Skips flagged timers because a dead one can share its key with a live successor until settle
// erases it.
template <class T>
auto findLive(std::vector<std::shared_ptr<T>>& timers, const std::string& key) {
    return std::find_if(timers.begin(), timers.end(),
                        [&](const auto& t) { return !t->removed && t->key == key; });
}

}  // namespace

Scheduler* Scheduler::create() {
    auto* s = new Scheduler();
    s->autorelease();
    return s;
}

Scheduler::~Scheduler() = default;

std::shared_ptr<Scheduler::TargetState> Scheduler::findState(void* target) const {
    auto it = stateByTarget_.find(target);
    return it == stateByTarget_.end() ? nullptr : it->second;
}

// `paused` counts only when the record is created; a target already known keeps its current flag,
// whatever the caller passes.
std::shared_ptr<Scheduler::TargetState> Scheduler::stateFor(void* target, bool paused) {
    if (auto s = findState(target))
        return s;
    auto s = std::make_shared<TargetState>();
    s->target = target;
    s->paused = paused;
    stateByTarget_[target] = s;
    targets_.push_back(s);
    return s;
}

void Scheduler::schedule(std::function<void(float)> callback, void* target, float interval,
                         unsigned repeat, float delay, bool paused, const std::string& key) {
    if (!callback || !target)
        return;
    auto state = stateFor(target, paused);
    auto timer = std::make_shared<Timer>();
    timer->key = key;
    timer->callback = std::move(callback);
    // Negative intervals become 0, which runTimer treats as a call on every update.
    timer->interval = interval > 0 ? interval : 0;
    timer->delay = delay > 0 ? delay : 0;
    timer->useDelay = delay > 0;
    timer->repeat = repeat;
    timer->bornInPass = timerPass_;
    auto same = findLive(state->timers, key);
    if (same != state->timers.end()) {
        // A new object rather than an in-place edit: the old callback may be running right now.
        (*same)->removed = true;
        // Replacement overwrites the list's reference to the old timer, whose callback may be the
        // caller. Parking it here keeps that function object alive until the outermost update
        // ends.
        if (running_ > 0)
            replacedTimers_.push_back(std::move(*same));
        *same = timer;
    } else {
        state->timers.push_back(timer);
    }
}

void Scheduler::schedule(std::function<void(float)> callback, void* target, float interval,
                         bool paused, const std::string& key) {
    schedule(std::move(callback), target, interval, kRepeatForever, 0, paused, key);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    auto state = findState(target);
    if (!state)
        return;
    auto& timers = state->timers;
    auto it = findLive(timers, key);
    if (it == timers.end())
        return;
    (*it)->removed = true;
    // Erasing during an update would shift the indices that update is using, so the flag alone
    // takes effect now.
    if (running_ > 0)
        unsettled_ = true;
    else
        timers.erase(it);
}

void Scheduler::unscheduleAllForTarget(void* target) {
    auto state = findState(target);
    if (!state)
        return;
    state->removed = true;
    for (auto& t : state->timers) t->removed = true;
    // The map entry goes at once even in mid-update, so a callback that schedules on this target
    // again gets a fresh record instead of the one marked for removal.
    stateByTarget_.erase(target);
    for (auto& u : updates_)
        if (u->state == state)
            u->removed = true;
    std::erase_if(pendingUpdates_, [&](const auto& u) { return u->state == state; });
    if (running_ > 0) {
        unsettled_ = true;
        return;
    }
    state->timers.clear();
    std::erase(targets_, state);
    eraseRemoved(updates_);
}

void Scheduler::unscheduleAll() {
    for (auto& s : targets_) {
        s->removed = true;
        for (auto& t : s->timers) t->removed = true;
    }
    for (auto& u : updates_) u->removed = true;
    stateByTarget_.clear();
    pendingUpdates_.clear();
    if (running_ > 0) {
        unsettled_ = true;
        return;
    }
    targets_.clear();
    updates_.clear();
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    auto state = findState(target);
    if (!state)
        return false;
    return std::any_of(state->timers.begin(), state->timers.end(),
                       [&](const auto& t) { return !t->removed && t->key == key; });
}

void Scheduler::insertUpdate(std::shared_ptr<UpdateEntry> entry) {
    // upper_bound puts an entry after those of equal priority: adding priority 0 to 0, 0, 5
    // inserts at index 2, so equals run in order of insertion.
    auto pos =
        std::upper_bound(updates_.begin(), updates_.end(), entry,
                         [](const auto& a, const auto& b) { return a->priority < b->priority; });
    updates_.insert(pos, std::move(entry));
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused,
                               std::function<void(float)> callback) {
    if (!callback || !target)
        return;
    // Dropping the old entry first keeps one update per target; scheduling again replaces the
    // callback and priority.
    unscheduleUpdate(target);
    auto entry = std::make_shared<UpdateEntry>();
    entry->state = stateFor(target, paused);
    entry->priority = priority;
    entry->callback = std::move(callback);
    // Inserting by priority now could shift entries under the running loop, so a new update first
    // runs in a later frame.
    if (running_ > 0)
        pendingUpdates_.push_back(std::move(entry));
    else
        insertUpdate(std::move(entry));
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto it = updates_.begin(); it != updates_.end(); ++it) {
        if (!(*it)->removed && (*it)->state->target == target) {
            (*it)->removed = true;
            if (running_ > 0)
                unsettled_ = true;
            else
                updates_.erase(it);
            return;
        }
    }
    // Not yet filed: nothing walks the waiting list, so it can go at once.
    auto waiting = std::find_if(pendingUpdates_.begin(), pendingUpdates_.end(),
                                [target](const auto& u) { return u->state->target == target; });
    if (waiting != pendingUpdates_.end())
        pendingUpdates_.erase(waiting);
}

// Does nothing for a target without a record, so pausing before anything is scheduled is not
// remembered; the `paused` argument of the schedule calls covers that case.
void Scheduler::pauseTarget(void* target) {
    if (auto s = findState(target))
        s->paused = true;
}

void Scheduler::resumeTarget(void* target) {
    if (auto s = findState(target))
        s->paused = false;
}

bool Scheduler::isTargetPaused(void* target) const {
    auto s = findState(target);
    return s && s->paused;
}

// Advances one timer and fires it when due. With delay 0.5 and frames of 0.2, the third frame
// reaches 0.6, passes 0.5 to the callback and carries 0.1 into the first interval.
void Scheduler::runTimer(TargetState& state, Timer& timer, double dt) {
    timer.elapsed += dt;
    auto finishOne = [&] {
        ++timer.executed;
        if (timer.repeat == kRepeatForever || timer.executed <= timer.repeat || timer.removed)
            return;
        // Marked, not erased: the pass over this target's timers is still walking them. The
        // callback may have scheduled a successor under its key, which stays.
        timer.removed = true;
        unsettled_ = true;
    };
    if (timer.useDelay) {
        if (timer.elapsed + kTimeEpsilon < timer.delay)
            return;
        timer.elapsed -= timer.delay;
        timer.useDelay = false;
        timer.callback(static_cast<float>(timer.delay));
        finishOne();
        return;
    }
    if (timer.interval <= 0) {
        timer.elapsed = 0;
        timer.callback(static_cast<float>(dt));
        finishOne();
        return;
    }
    // Catch up when one frame spans several intervals; the remainder carries over.
    while (!timer.removed && !state.paused && timer.elapsed + kTimeEpsilon >= timer.interval) {
        timer.elapsed -= timer.interval;
        timer.callback(static_cast<float>(timer.interval));
        finishOne();
    }
}

void Scheduler::update(float dt) {
    ++updateCount_;
    ++running_;
    const double scaled = static_cast<double>(dt) * timeScale_;
    const float scaledF = static_cast<float>(scaled);
    // Callbacks may schedule and unschedule anything, their own entry included; see the lists.
    const size_t updateCount = updates_.size();
    for (size_t i = 0; i < updateCount; ++i) {
        UpdateEntry& u = *updates_[i];
        if (u.removed || u.state->paused)
            continue;
        u.callback(scaledF);
    }
    const size_t targetCount = targets_.size();
    for (size_t i = 0; i < targetCount; ++i) {
        TargetState& s = *targets_[i];
        if (s.removed || s.paused || s.timers.empty())
            continue;
        const uint64_t pass = ++timerPass_;
        // The size is read afresh each round since callbacks can append timers; the `bornInPass`
        // test skips those.
        for (size_t j = 0; j < s.timers.size(); ++j) {
            if (s.removed || s.paused)
                break;
            Timer& t = *s.timers[j];
            if (t.removed || t.bornInPass == pass)
                continue;
            runTimer(s, t, scaled);
        }
    }
    // A callback may call update itself; only the outermost call may edit the lists, as outer
    // loops still index them.
    if (--running_ == 0)
        settle();
    runMainThreadFunctions();
}

void Scheduler::settle() {
    if (unsettled_) {
        unsettled_ = false;
        eraseRemoved(updates_);
        eraseRemoved(targets_);
        for (auto& s : targets_) eraseRemoved(s->timers);
    }
    // Done regardless of `unsettled_`, because replacing a timer does not set that flag.
    replacedTimers_.clear();
    if (pendingUpdates_.empty())
        return;
    std::vector<std::shared_ptr<UpdateEntry>> waiting;
    waiting.swap(pendingUpdates_);
    for (auto& entry : waiting) insertUpdate(std::move(entry));
}

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
    if (!fn)
        return;
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(fn));
    queued_.store(true, std::memory_order_release);
}

void Scheduler::runMainThreadFunctions() {
    // Most frames queue nothing: one look at the flag spares them the lock.
    if (!queued_.load(std::memory_order_acquire))
        return;
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // Swapping the batch out lets the functions run without the lock, so one that queues
        // another does not deadlock; the addition waits for the next drain.
        batch.swap(queue_);
        queued_.store(false, std::memory_order_relaxed);
    }
    for (auto& fn : batch) fn();
}

}  // namespace eng
