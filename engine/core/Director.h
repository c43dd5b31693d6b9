#pragma once
// Runs the scene stack and owns the engine's frame-level services: the scheduler, the action
// manager it drives (at Scheduler::kPrioritySystem) and the event dispatcher. Owned by the
// runtime Engine, which ticks it once per frame, renders it and then drains the release pool.
//
// Scene stack: changes (run, replace, push, pop) apply to the stack at once; the running scene
// switches at the start of the next tick. Switching from A to B runs A.onExitTransitionStarted,
// A.onExit, then B.onEnter, B.onEnterTransitionFinished. A scene pushed over keeps its state
// (paused by its onExit) and is entered again when uncovered; replaced and popped scenes are
// cleaned up and released at the switch. The last scene is never popped: the refusal is logged
// and nothing else happens.

#include <cstdint>
#include <thread>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class ActionManager;
class EventDispatcher;
class GLView;
class RenderDevice;
class Scene;
class Scheduler;
class TransitionFade;

class Director {
  public:
    /// The running engine's director (services().director); null when none is installed.
    static Director* getInstance();

    Director();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    /// Installs the view (retained) whose design resolution sets the visible size.
    void setOpenGLView(GLView* view);
    /// See setOpenGLView; null until one is set.
    GLView* getOpenGLView() const;
    /// Visible area in design points (empty without a view).
    Size getVisibleSize() const;
    /// Bottom-left of the visible area in design points.
    Vec2 getVisibleOrigin() const;
    /// The design resolution size (empty without a view).
    Size getWinSize() const;
    /// Texture pixels per design point (1 by default).
    void setContentScaleFactor(float scale) { contentScale_ = scale; }
    /// See setContentScaleFactor.
    float getContentScaleFactor() const { return contentScale_; }
    /// Seconds between frames the runtime aims for (1/60 by default).
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    /// See setAnimationInterval.
    double getAnimationInterval() const { return animationInterval_; }
    /// Stops the frame loop: the runtime skips ticking until startAnimation.
    void stopAnimation() { animating_ = false; }
    /// Restarts the frame loop.
    void startAnimation() { animating_ = true; }
    /// True while the runtime should tick.
    bool isAnimating() const { return animating_; }

    /// Starts the first scene (retained); same as pushScene when the stack is empty.
    void runWithScene(Scene* scene);
    /// Puts `scene` (retained) in place of the top scene, which will be cleaned up.
    void replaceScene(Scene* scene);
    /// Puts `scene` (retained) over the top scene, which keeps its state.
    void pushScene(Scene* scene);
    /// Removes the top scene; the one below is entered again. With one scene (or none) left it
    /// logs one warning and changes nothing.
    void popScene();
    /// The scene being ticked and drawn (switches at the start of a tick), or null.
    Scene* getRunningScene() const;
    /// The top of the stack: the scene that runs from the next tick on, or null.
    Scene* getTopScene() const;
    /// Number of scenes on the stack.
    size_t getSceneStackSize() const { return stack_.size(); }
    /// The stack, bottom to top.
    std::vector<Scene*> getSceneStack() const;

    /// The scheduler of game time.
    Scheduler* getScheduler() const;
    /// The action manager runAction uses by default.
    ActionManager* getActionManager() const;
    /// The dispatcher of touches and custom events.
    EventDispatcher* getEventDispatcher() const;

    /// One frame of game time: applies a pending scene switch, updates the scheduler by `dt`
    /// seconds, then steps the running scene's physics. The runtime renders and drains the
    /// release pool afterwards.
    void tick(float dt);
    /// Draws the running scene; the runtime has set the device's design-to-pixel viewport.
    void render(RenderDevice& device);
    /// Number of ticks so far.
    uint64_t getTotalFrames() const { return totalFrames_; }
    /// True on the engine's main thread: the one that created this director and ticks it.
    bool isMainThread() const { return std::this_thread::get_id() == mainThread_; }
    /// Shuts down: every scene exits and is released, timers, actions and listeners go.
    void end();

  private:
    void applySceneSwitch();
    void finishTransition();
    void setRunning(Scene* scene);

    RefPtr<GLView> view_;
    RefPtr<Scheduler> scheduler_;
    RefPtr<ActionManager> actionManager_;
    RefPtr<EventDispatcher> dispatcher_;
    std::vector<RefPtr<Scene>> stack_;
    std::vector<RefPtr<Scene>> removed_;
    RefPtr<Scene> running_;
    TransitionFade* runningFade_ = nullptr;  // running_ when it is a fade, asked every frame
    float contentScale_ = 1.f;
    double animationInterval_ = 1.0 / 60.0;
    bool animating_ = true;
    uint64_t totalFrames_ = 0;
    std::thread::id mainThread_ = std::this_thread::get_id();
};

}  // namespace eng
