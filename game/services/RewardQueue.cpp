/*
 * Carries ad results from the reporting thread to jniRewardResult. Posting stores the pair under
 * the lock and schedules a delivery; whichever delivery runs first empties the list, and later
 * ones find nothing.
 */
#include "game/services/RewardQueue.h"

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "game/services/RewardResult.h"

void RewardQueue::post(RewardKind kind, int32_t result) {
    postNumbered(rewardKindNumber(kind), result);
}

void RewardQueue::postNumbered(int32_t kind, int32_t result) {
    {
        std::lock_guard<std::mutex> guard(waiting_->lock);
        waiting_->results.emplace_back(kind, result);
    }
    // The scheduler's main-thread queue takes work from any thread and runs only while the game
    // runs its frames.
    if (eng::Director* director = eng::Director::getInstance()) {
        // The lambda holds its own shared_ptr, so the list survives even if this queue is
        // destroyed before the frame runs.
        director->getScheduler()->performFunctionInMainThread(
            [waiting = waiting_] { deliver(*waiting); });
    }
}

void RewardQueue::deliver() {
    deliver(*waiting_);
}

void RewardQueue::deliverIfRunning() {
    eng::Director* director = eng::Director::getInstance();
    if (director && director->isAnimating())
        deliver(*waiting_);
}

bool RewardQueue::waiting() const {
    std::lock_guard<std::mutex> guard(waiting_->lock);
    return !waiting_->results.empty();
}

void RewardQueue::deliver(Waiting& waiting) {
    std::vector<std::pair<int32_t, int32_t>> taken;
    {
        std::lock_guard<std::mutex> guard(waiting.lock);
        // Handlers run after the lock is released, so one that posts again cannot deadlock; its
        // result waits for the next delivery.
        taken.swap(waiting.results);
    }
    for (const auto& [kind, result] : taken) jniRewardResult(kind, result);
}
