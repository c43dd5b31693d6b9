#pragma once
// Delivers events to registered listeners of the same listener id, in this order: fixed
// priorities below 0 (lowest first), then scene-graph listeners (the node drawn topmost first),
// then fixed priorities 0 and above (lowest first); ties go by order of registration.
// Scene-graph listeners receive events only while their node is running, visible (with all its
// ancestors) and inside the scene-graph root (the running scene), and while not paused.
// Listeners added during a dispatch take part from the next dispatch; removed ones get no further
// call, even within the dispatch in progress.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/EventCustom.h"
#include "engine/core/EventListener.h"
#include "engine/core/EventListenerCustom.h"

namespace eng {

class Node;

class EventDispatcher : public Ref {
  public:
    EventDispatcher() = default;
    ~EventDispatcher() override;

    /// Registers `listener` (retained) ordered by `node`'s place in the drawing order; the
    /// listener is paused when the node is not running. A listener can be registered once only.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    /// Registers `listener` (retained) with a fixed priority, not tied to any node.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    /// Registers a listener of the custom event `name` at fixed priority 1 and returns it.
    EventListenerCustom* addCustomEventListener(const std::string& name,
                                                std::function<void(EventCustom*)> callback);
    /// Unregisters `listener` (releasing it); unknown listeners are ignored.
    void removeEventListener(EventListener* listener);
    /// Unregisters every custom listener of the event `name`.
    void removeCustomEventListeners(const std::string& name);
    /// Unregisters the listeners tied to `node` (and its descendants when `recursive`).
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    /// Unregisters everything.
    void removeAllEventListeners();
    /// Pauses the listeners tied to `node` (and its descendants when `recursive`).
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    /// Resumes the listeners tied to `node` (and its descendants when `recursive`).
    void resumeEventListenersForTarget(Node* node, bool recursive = false);

    /// Delivers `event` (owned by the caller) to the listeners of its listener id.
    void dispatchEvent(Event* event);
    /// Builds an EventCustom named `name` carrying `userData` and dispatches it.
    void dispatchCustomEvent(const std::string& name, void* userData = nullptr);

    /// The subtree whose drawing order ranks scene-graph listeners (the Director sets the
    /// running scene here); null means scene-graph listeners get nothing.
    void setSceneGraphRoot(Node* root) { root_ = root; }
    /// See setSceneGraphRoot.
    Node* getSceneGraphRoot() const { return root_; }
    /// While disabled nothing is delivered.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    /// See setEnabled.
    bool isEnabled() const { return enabled_; }

  private:
    void addListener(EventListener* listener);
    void unregister(EventListener* listener);
    /// Fills `key` with `node`'s place in the drawing order under the root (keys compare as
    /// the order does); false when the node gets no events (not running, hidden, not under the
    /// root).
    bool drawKey(Node* node, std::vector<int>& key) const;

    std::vector<RefPtr<EventListener>> listeners_;
    // The place of a lone listener's node; used up before its handler runs, so a dispatch from
    // the handler may reuse it.
    std::vector<int> keyScratch_;
    Node* root_ = nullptr;
    bool enabled_ = true;
    unsigned long nextOrder_ = 0;
};

}  // namespace eng
