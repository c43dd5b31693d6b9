#pragma once
// Base of all listeners. A listener has a listener id (its kind: touches, one custom event name,
// physics contacts, ...) and receives the events with the same id through onEvent. Listeners are
// registered with the EventDispatcher either with a fixed priority or with the scene-graph
// priority of a node.

#include <string>

#include "engine/base/Ref.h"

namespace eng {

class Event;
class Node;

class EventListener : public Ref {
  public:
    /// Delivers one event of this listener's kind; called by the dispatcher only.
    virtual void onEvent(Event* event) = 0;

    /// The kind of events this listener receives.
    const std::string& getListenerId() const { return listenerId_; }
    /// A disabled listener stays registered but receives nothing.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    /// Whether the listener receives events.
    bool isEnabled() const { return enabled_; }
    /// True while registered with a dispatcher.
    bool isRegistered() const { return registered_; }
    /// True while paused along with its node.
    bool isPaused() const { return paused_; }
    /// The node whose scene-graph priority orders this listener, or null for fixed priority.
    Node* getAssociatedNode() const { return node_; }
    /// The fixed priority (lower first), meaningful when there is no associated node.
    int getFixedPriority() const { return fixedPriority_; }

  protected:
    /// A listener of kind `listenerId`.
    explicit EventListener(std::string listenerId) : listenerId_(std::move(listenerId)) {}

  private:
    friend class EventDispatcher;

    std::string listenerId_;
    bool enabled_ = true;
    bool registered_ = false;
    bool paused_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    unsigned long order_ = 0;
};

}  // namespace eng
