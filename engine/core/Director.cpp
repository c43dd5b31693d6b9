/*
 * Holds the scene stack and runs the frame: tick applies a pending scene switch, updates the
 * scheduler, ends a finished fade and then steps physics. Pushing, popping and replacing only edit
 * the stack and the list of removed scenes; the enter, exit and cleanup hooks run at the next
 * tick, so the top scene and the running scene can differ in between. Actions advance through an
 * update registered with the scheduler.
 */
#include "engine/core/Director.h"

#include <algorithm>

#include "engine/base/Services.h"
#include "engine/core/ActionManager.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/GLView.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TransitionFade.h"
#include "engine/platform/Log.h"

namespace eng {

namespace {

// A new object already counts one reference and the RefPtr adds a second; releasing one leaves the
// pointer as sole owner. Without that the object would never be deleted.
template <class T>
RefPtr<T> adopt(T* fresh) {
    RefPtr<T> p(fresh);
    fresh->release();
    return p;
}

TransitionFade* asTransition(Scene* scene) {
    return dynamic_cast<TransitionFade*>(scene);
}

}  // namespace

Director* Director::getInstance() {
    return services().director;
}

Director::Director()
    : scheduler_(adopt(new Scheduler())),
      actionManager_(adopt(new ActionManager())),
      dispatcher_(adopt(new EventDispatcher())) {
    ActionManager* actions = actionManager_.get();
    scheduler_->scheduleUpdate(actions, Scheduler::kPrioritySystem, false,
                               [actions](float dt) { actions->update(dt); });
}

Director::~Director() {
    // Must come first, since the scenes' hooks still need the scheduler, action manager and
    // dispatcher.
    end();
    if (services().director == this)
        services().director = nullptr;
}

void Director::setOpenGLView(GLView* view) {
    view_ = view;
}

GLView* Director::getOpenGLView() const {
    return view_.get();
}

Size Director::getVisibleSize() const {
    return view_ ? view_->getVisibleSize() : Size();
}

Vec2 Director::getVisibleOrigin() const {
    return view_ ? view_->getVisibleOrigin() : Vec2();
}

Size Director::getWinSize() const {
    return view_ ? view_->getDesignResolutionSize() : Size();
}

// --- Scene stack ---

void Director::runWithScene(Scene* scene) {
    if (!scene)
        return;
    if (stack_.empty())
        pushScene(scene);
    else
        replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene)
        return;
    if (stack_.empty()) {
        pushScene(scene);
        return;
    }
    // Keeps a reference before the slot is overwritten, so the scene lives until its exit and
    // cleanup hooks have run.
    removed_.push_back(stack_.back());
    stack_.back() = scene;
}

void Director::pushScene(Scene* scene) {
    if (scene)
        stack_.emplace_back(scene);
}

void Director::popScene() {
    // The last scene stays: with nothing left to run, a later push or replace would find the
    // loop with nothing to hand over from, and a stray second pop would end the game.
    if (stack_.size() <= 1) {
        Log::warn("popScene refused: %s", stack_.empty() ? "no scene" : "the last scene stays");
        return;
    }
    removed_.push_back(stack_.back());
    stack_.pop_back();
}

// The scene that will run after the next switch; until then getRunningScene may still return the
// previous one.
Scene* Director::getTopScene() const {
    return stack_.empty() ? nullptr : stack_.back().get();
}

Scene* Director::getRunningScene() const {
    return running_.get();
}

std::vector<Scene*> Director::getSceneStack() const {
    std::vector<Scene*> scenes;
    scenes.reserve(stack_.size());
    for (const auto& s : stack_) scenes.push_back(s.get());
    return scenes;
}

Scheduler* Director::getScheduler() const {
    return scheduler_.get();
}

ActionManager* Director::getActionManager() const {
    return actionManager_.get();
}

EventDispatcher* Director::getEventDispatcher() const {
    return dispatcher_.get();
}

// Changes only the director's own state and runs no scene hooks; callers order those around it.
void Director::setRunning(Scene* scene) {
    running_ = scene;
    runningFade_ = asTransition(scene);
    dispatcher_->setSceneGraphRoot(scene);
    // Touches would land on a half-faded scene: input waits for the transition to end.
    dispatcher_->setEnabled(runningFade_ == nullptr);
}

// Brings the running scene in line with the top of the stack. A scene covered by a push exits but
// is not cleaned up, so it can be entered again: pushing B over A exits A, and popping B exits and
// cleans up B, then enters A.
void Director::applySceneSwitch() {
    Scene* target = stack_.empty() ? nullptr : stack_.back().get();
    if (target == running_.get() && removed_.empty())
        return;

    auto inStack = [this](Scene* s) {
        return std::any_of(stack_.begin(), stack_.end(), [s](const auto& p) { return p == s; });
    };
    // Hold every scene leaving the stack until its hooks have run.
    auto removed = std::move(removed_);
    // Leaves a truly empty list after the move, so scenes dropped by the hooks below are collected
    // for the next switch.
    removed_.clear();
    RefPtr<Scene> old = running_;

    if (target != old.get() && old) {
        old->onExitTransitionStarted();
        if (asTransition(target) && !inStack(old.get())) {
            // The fade keeps drawing the old scene and ends it when it is over.
            asTransition(target)->start(old.get());
        } else {
            old->onExit();
            if (!inStack(old.get()))
                old->cleanup();
        }
    } else if (target != old.get() && asTransition(target)) {
        // Reached only when no scene was running, so the transition has no scene to leave.
        asTransition(target)->start(nullptr);
    }
    for (auto& scene : removed) {
        // Example: A runs and is replaced by B, then B by C, before a tick. A was handled above as
        // the old scene; B never ran, so it is only cleaned up here.
        if (scene == old || scene == target || inStack(scene.get()))
            continue;
        // Scenes covered earlier and now dropped (pop then replace): already exited, never
        // entered again, only cleaned up.
        if (scene->isRunning()) {
            scene->onExitTransitionStarted();
            scene->onExit();
        }
        scene->cleanup();
    }
    if (target != old.get()) {
        // Set before the hooks, so onEnter already sees the new scene as the running one.
        setRunning(target);
        if (target) {
            target->onEnter();
            target->onEnterTransitionFinished();
        }
    }
}

// Needs a transition as the running scene, which tick checks. It ends the outgoing scene, puts the
// incoming one in the fade's place and then ends the fade itself.
void Director::finishTransition() {
    // Keeps the fade alive for its own hooks once the stack and running_ have let go of it.
    RefPtr<Scene> fadeScene = running_;
    auto* fade = asTransition(fadeScene.get());
    RefPtr<Scene> out = fade->getOutScene();
    RefPtr<Scene> in = fade->finish();
    if (out) {
        if (out->isRunning())
            out->onExit();
        bool kept = std::any_of(stack_.begin(), stack_.end(),
                                [&](const auto& p) { return p == out.get(); });
        if (!kept)
            out->cleanup();
    }
    // The incoming scene takes over the fade's slot: a stack of A and the fade becomes A and the
    // incoming scene, so the next switch finds nothing to do.
    for (auto& s : stack_)
        if (s == fadeScene.get())
            s = in;
    // Turns input back on, unless the incoming scene is itself a transition.
    setRunning(in.get());
    fadeScene->onExitTransitionStarted();
    fadeScene->onExit();
    fadeScene->cleanup();
    if (in)
        in->onEnterTransitionFinished();
}

// --- Frame ---

void Director::tick(float dt) {
    ++totalFrames_;
    // Switching here and not inside the request lets a scheduled callback replace its own scene
    // without that scene being torn down while the callback runs.
    applySceneSwitch();
    scheduler_->update(dt);
    // Checked after the scheduler, so a fade that finishes in this update is ended in the same
    // tick.
    if (runningFade_ != nullptr && runningFade_->isFinished())
        finishTransition();
    if (running_)
        running_->stepPhysics(dt);
}

void Director::render(RenderDevice& device) {
    if (running_)
        running_->visit(device, Affine::identity(), 255);
}

void Director::end() {
    RefPtr<Scene> running = running_;
    if (running && running->isRunning()) {
        running->onExitTransitionStarted();
        running->onExit();
    }
    setRunning(nullptr);
    // These locals and `running` own the scenes until the function returns, which keeps the raw
    // pointers collected below valid.
    auto stack = std::move(stack_);
    auto removed = std::move(removed_);
    stack_.clear();
    removed_.clear();
    // Each scene once, though it may sit in several of these lists.
    std::vector<Scene*> scenes;
    for (auto* list : {&stack, &removed})
        for (auto& s : *list) scenes.push_back(s.get());
    if (running)
        scenes.push_back(running.get());
    // Only the first occurrence counts. With A and B on the stack and B running, the list is A, B,
    // B; the search for the third entry stops at the second, so B is cleaned up once.
    for (size_t i = 0; i < scenes.size(); ++i)
        if (std::find(scenes.begin(), scenes.begin() + i, scenes[i]) == scenes.begin() + i)
            scenes[i]->cleanup();
    // Clears what is still registered after the scenes' own cleanup. Unscheduling everything also
    // drops the action manager's update, hence the new registration below.
    dispatcher_->removeAllEventListeners();
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    // The director stays usable after end(): its action manager keeps being driven.
    ActionManager* actions = actionManager_.get();
    scheduler_->scheduleUpdate(actions, Scheduler::kPrioritySystem, false,
                               [actions](float dt) { actions->update(dt); });
}

}  // namespace eng
