/*
 * Runs callbacks for targets on a scaled clock, in two forms: per-frame updates sorted by
 * priority, and keyed timers with an interval, repeat count and delay. A target's timers and
 * update share one TargetState, found through stateByTarget_ and listed in targets_ in order of
 * creation, so one pause flag governs both. update() calls the per-frame entries first, then the
 * timers, then the queued functions. It walks copies of the lists, so whatever is unscheduled is
 * also flagged `removed`, and the walk checks that flag before calling.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

namespace eng {

namespace {
// Absorbs float rounding of summed frame times so a 1 s timer at 1/60 s fires on frame 60.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// `repeat` counts the calls after the first, `executed` the calls made. `elapsed` runs towards the
// delay while useDelay is set, and towards the next interval afterwards.
struct Scheduler::Timer {
    std::string key;
    std::function<void(float)> callback;
    double interval = 0;
    double delay = 0;
    unsigned repeat = 0;
    unsigned executed = 0;
    double elapsed = 0;
    bool useDelay = false;
    bool removed = false;
};

// Shared by the map, the list and the update entries, so a state dropped during update() stays
// alive until the walk over the copies is done.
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

// `paused` counts only when the state is created; an existing state keeps its own flag, so adding
// a timer does not resume or pause a known target.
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
    // Zero or negative intervals become 0, which runTimer treats as one call per update.
    timer->interval = interval > 0 ? interval : 0;
    timer->delay = delay > 0 ? delay : 0;
    timer->useDelay = delay > 0;
    timer->repeat = repeat;
    // Keys are unique within a target. A successor takes the old timer's slot, with its elapsed
    // time and call count back at zero.
    auto same = std::find_if(state->timers.begin(), state->timers.end(),
                             [&](const auto& t) { return t->key == key; });
    if (same != state->timers.end()) {
        // A new object rather than an in-place edit: the old callback may be running right now.
        (*same)->removed = true;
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
    auto it =
        std::find_if(timers.begin(), timers.end(), [&](const auto& t) { return t->key == key; });
    if (it == timers.end())
        return;
    (*it)->removed = true;
    timers.erase(it);
}

void Scheduler::unscheduleAllForTarget(void* target) {
    auto state = findState(target);
    if (!state)
        return;
    // The flags matter as much as the erasing: an update() in progress holds copies of these lists
    // and would otherwise still call the dropped callbacks.
    state->removed = true;
    for (auto& t : state->timers) t->removed = true;
    state->timers.clear();
    stateByTarget_.erase(target);
    targets_.erase(std::remove(targets_.begin(), targets_.end(), state), targets_.end());
    for (auto& u : updates_)
        if (u->state == state)
            u->removed = true;
    updates_.erase(
        std::remove_if(updates_.begin(), updates_.end(), [](const auto& u) { return u->removed; }),
        updates_.end());
}

void Scheduler::unscheduleAll() {
    for (auto& s : targets_) {
        s->removed = true;
        for (auto& t : s->timers) t->removed = true;
    }
    for (auto& u : updates_) u->removed = true;
    targets_.clear();
    stateByTarget_.clear();
    updates_.clear();
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    auto state = findState(target);
    if (!state)
        return false;
    return std::any_of(state->timers.begin(), state->timers.end(),
                       [&](const auto& t) { return t->key == key; });
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused,
                               std::function<void(float)> callback) {
    if (!callback || !target)
        return;
    // Keeps a target to one update entry; scheduling again replaces the callback and priority.
    unscheduleUpdate(target);
    auto entry = std::make_shared<UpdateEntry>();
    entry->state = stateFor(target, paused);
    entry->priority = priority;
    entry->callback = std::move(callback);
    // upper_bound places the entry after those of equal priority: adding priority 0 to 0, 0, 5
    // inserts it before the 5.
    auto pos =
        std::upper_bound(updates_.begin(), updates_.end(), entry,
                         [](const auto& a, const auto& b) { return a->priority < b->priority; });
    updates_.insert(pos, entry);
}

// Drops only the per-frame entry; the target's state, pause flag and timers stay.
void Scheduler::unscheduleUpdate(void* target) {
    for (auto it = updates_.begin(); it != updates_.end(); ++it) {
        if ((*it)->state->target == target) {
            (*it)->removed = true;
            updates_.erase(it);
            return;
        }
    }
}

// Does nothing for a target without a state, so a pause made before the first scheduling is not
// remembered.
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

void Scheduler::runTimer(TargetState& state, const std::shared_ptr<Timer>& timer, double dt) {
    timer->elapsed += dt;
    // Counts a call and retires the timer once it has made `repeat` + 1 of them: with repeat 2,
    // the third call makes executed 3 and removes it. A timer its own callback unscheduled or
    // replaced has already left the list.
    auto finishOne = [&] {
        ++timer->executed;
        if (timer->repeat == kRepeatForever || timer->executed <= timer->repeat || timer->removed)
            return;
        // By identity, not by key: the callback may have scheduled a successor under its key.
        timer->removed = true;
        auto& timers = state.timers;
        timers.erase(std::remove(timers.begin(), timers.end(), timer), timers.end());
    };
    // The end of the delay is itself the first call, and time beyond it counts towards the first
    // interval. With delay 1, interval 0.5 and a 1.25 s step, the callback gets 1 and 0.25 s
    // carries over. Further intervals wait for the next update.
    if (timer->useDelay) {
        if (timer->elapsed + kTimeEpsilon < timer->delay)
            return;
        timer->elapsed -= timer->delay;
        timer->useDelay = false;
        timer->callback(static_cast<float>(timer->delay));
        finishOne();
        return;
    }
    if (timer->interval <= 0) {
        timer->elapsed = 0;
        timer->callback(static_cast<float>(dt));
        finishOne();
        return;
    }
    // Catch up when one frame spans several intervals; the remainder carries over.
    while (!timer->removed && !state.paused && timer->elapsed + kTimeEpsilon >= timer->interval) {
        timer->elapsed -= timer->interval;
        timer->callback(static_cast<float>(timer->interval));
        finishOne();
    }
}

void Scheduler::update(float dt) {
    ++updateCount_;
    const double scaled = static_cast<double>(dt) * timeScale_;
    const float scaledF = static_cast<float>(scaled);
    // Snapshots: callbacks may schedule and unschedule anything, their own entry included.
    auto updates = updates_;
    for (auto& u : updates) {
        if (u->removed || u->state->paused)
            continue;
        u->callback(scaledF);
    }
    auto targets = targets_;
    for (auto& s : targets) {
        if (s->removed || s->paused)
            continue;
        // Copied only when the walk reaches this target, so a timer added earlier in this update
        // to a target already in the snapshot still runs this frame.
        auto timers = s->timers;
        for (auto& t : timers) {
            if (s->removed || s->paused)
                break;
            if (t->removed)
                continue;
            runTimer(*s, t, scaled);
        }
    }
    runMainThreadFunctions();
}

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
    if (!fn)
        return;
    // The mutex guards only queue_; the timer and update lists are used without it.
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(fn));
}

void Scheduler::runMainThreadFunctions() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // Swapping the queue out lets the functions run without the lock, so one of them may queue
        // another without deadlock; that one waits for the next run.
        batch.swap(queue_);
    }
    for (auto& fn : batch) fn();
}

}  // namespace eng
