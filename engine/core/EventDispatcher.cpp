#include "engine/core/EventDispatcher.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace eng {

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
}

void EventDispatcher::addListener(EventListener* listener) {
    // The flag makes a second registration return early, so a listener cannot appear twice in the
    // list. The reference taken by listeners_ keeps an autoreleased listener alive.
    listener->registered_ = true;
    listener->order_ = nextOrder_++;
    listeners_.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->registered_)
        return;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    // A listener added to a node that has not entered yet starts paused; Node::onEnter clears this
    // through resume.
    listener->paused_ = !node->isRunning();
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener,
                                                        int fixedPriority) {
    if (!listener || listener->registered_)
        return;
    listener->node_ = nullptr;
    listener->fixedPriority_ = fixedPriority;
    listener->paused_ = false;
    addListener(listener);
}

// The returned pointer is owned by the list, so a caller who needs it beyond removal must retain
// it.
EventListenerCustom* EventDispatcher::addCustomEventListener(
    const std::string& name, std::function<void(EventCustom*)> callback) {
    auto* listener = EventListenerCustom::create(name, std::move(callback));
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

// Clears the state only; callers take the listener out of listeners_ themselves. Dropping node_
// matters because it is a raw pointer and the listener may outlive the node. A dispatch under way
// may still hold the listener and skips it because registered_ is false.
void EventDispatcher::unregister(EventListener* listener) {
    listener->registered_ = false;
    listener->node_ = nullptr;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener)
        return;
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end())
        return;
    // Erasing the entry may drop the last other reference, so this one keeps the listener alive
    // until unregister has written to it.
    RefPtr<EventListener> keep = *it;
    listeners_.erase(it);
    unregister(listener);
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
    std::vector<RefPtr<EventListener>> kept;
    for (auto& l : listeners_) {
        // Three tests must hold: no node, the same id, and the custom type. A custom listener of
        // that name that is tied to a node therefore stays registered.
        if (!l->node_ && l->listenerId_ == name && dynamic_cast<EventListenerCustom*>(l.get()))
            unregister(l.get());
        else
            kept.push_back(l);
    }
    listeners_.swap(kept);
}

namespace {

// Walks from the node up through its parents, so the cost is the depth and not the size of the
// subtree. The root counts as part of its own subtree.
bool isInSubtree(Node* node, Node* root) {
    for (Node* n = node; n; n = n->getParent())
        if (n == root)
            return true;
    return false;
}

}  // namespace

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node)
        return;
    // Every node removed or destroyed asks, and nearly none has a listener: look before building
    // the list anew, which retains and releases every listener.
    auto matches = [node, recursive](const RefPtr<EventListener>& l) {
        Node* n = l->node_;
        return n && (n == node || (recursive && isInSubtree(n, node)));
    };
    if (std::none_of(listeners_.begin(), listeners_.end(), matches))
        return;
    std::vector<RefPtr<EventListener>> kept;
    for (auto& l : listeners_) {
        if (matches(l))
            unregister(l.get());
        else
            kept.push_back(l);
    }
    listeners_.swap(kept);
}

void EventDispatcher::removeAllEventListeners() {
    // The list is moved out first, so listeners_ is already empty while the listeners are
    // unregistered and released.
    auto all = std::move(listeners_);
    listeners_.clear();
    for (auto& l : all) unregister(l.get());
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    for (auto& l : listeners_) {
        Node* n = l->node_;
        if (n && (n == node || (recursive && isInSubtree(n, node))))
            l->paused_ = true;
    }
}

// Clears the flag without looking at whether the node is running; drawKey still withholds events
// from a node that is not.
void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    for (auto& l : listeners_) {
        Node* n = l->node_;
        if (n && (n == node || (recursive && isInSubtree(n, node))))
            l->paused_ = false;
    }
}

bool EventDispatcher::drawKey(Node* node, std::vector<int>& key) const {
    // Only the listeners' own nodes are placed, by walking up to the root, so a dispatch costs
    // nothing per node of the scene: a busy scene holds hundreds. Each level contributes the
    // node's slot among its parent's children in drawing order: children with negative z are
    // drawn before their parent, the rest after it. A slot is even; the node's own place among
    // its children is odd, so no key is a prefix of another and keys compare as drawing order.
    key.clear();
    if (!root_ || !node->isRunning())
        return false;
    const auto& own = node->getChildren();
    const auto firstDrawnAfter = std::find_if(
        own.begin(), own.end(), [](const Node* c) { return c->getLocalZOrder() >= 0; });
    // With one child at z -1 and one at z 0, firstDrawnAfter has index 1 and the node's own place
    // is 3. The children get slots 0 and 4 below, on either side of it. A node without children
    // gets 1.
    key.push_back(2 * static_cast<int>(firstDrawnAfter - own.begin()) + 1);
    for (Node* at = node; at != root_; at = at->getParent()) {
        Node* parent = at->getParent();
        // Hidden subtrees get no events, and neither do nodes outside the root.
        if (!parent || !at->isVisible())
            return false;
        const auto& siblings = parent->getChildren();
        const int index =
            static_cast<int>(std::find(siblings.begin(), siblings.end(), at) - siblings.begin());
        // Adding 2 for z of 0 and above keeps the slot greater than the parent's own place, which
        // is at most 2 * index + 1 for such a child.
        key.push_back(at->getLocalZOrder() < 0 ? 2 * index : 2 * index + 2);
    }
    // The loop stops at the root without testing it, so its visibility is checked here.
    if (!root_->isVisible())
        return false;
    // The key was collected from the node upwards; comparison must start at the root, where the
    // first difference decides which branch is drawn later.
    std::reverse(key.begin(), key.end());
    return true;
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!enabled_ || !event)
        return;
    // Most events have at most one listener (the physics contacts, gathered once a frame): it
    // needs no lists and no sorting to be delivered in order.
    const std::string& id = event->getListenerId();
    EventListener* only = nullptr;
    int candidates = 0;
    for (auto& l : listeners_) {
        if (l->listenerId_ != id)
            continue;
        only = l.get();
        if (++candidates > 1)
            break;
    }
    if (candidates == 0)
        return;
    if (candidates == 1) {
        RefPtr<EventListener> keep(only);
        if (only->node_ && !drawKey(only->node_, keyScratch_))
            return;
        if (!only->registered_ || !only->enabled_ || only->paused_)
            return;
        RefPtr<Node> keepNode(only->node_);
        only->onEvent(event);
        return;
    }
    std::vector<RefPtr<EventListener>> fixedLow, sceneGraph, fixedHigh;
    for (auto& l : listeners_) {
        if (l->listenerId_ != event->getListenerId())
            continue;
        if (l->node_) {
            sceneGraph.push_back(l);
        } else if (l->fixedPriority_ < 0) {
            fixedLow.push_back(l);
        } else {
            fixedHigh.push_back(l);
        }
    }
    auto byPriority = [](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
        if (a->fixedPriority_ != b->fixedPriority_)
            return a->fixedPriority_ < b->fixedPriority_;
        return a->order_ < b->order_;
    };
    std::stable_sort(fixedLow.begin(), fixedLow.end(), byPriority);
    std::stable_sort(fixedHigh.begin(), fixedHigh.end(), byPriority);

    struct Ranked {
        RefPtr<EventListener> listener;
        std::vector<int> key;
    };
    std::vector<Ranked> placed;
    for (auto& l : sceneGraph) {
        Ranked r{l, {}};
        if (drawKey(l->node_, r.key))
            placed.push_back(std::move(r));
    }
    // Topmost first; listeners of one node in order of registration.
    std::stable_sort(placed.begin(), placed.end(), [](const Ranked& a, const Ranked& b) {
        if (a.key != b.key)
            return a.key > b.key;
        return a.listener->order_ < b.listener->order_;
    });
    std::vector<RefPtr<EventListener>> ranked;
    ranked.reserve(placed.size());
    for (Ranked& r : placed) ranked.push_back(std::move(r.listener));

    std::vector<RefPtr<EventListener>> order;
    order.reserve(fixedLow.size() + ranked.size() + fixedHigh.size());
    order.insert(order.end(), fixedLow.begin(), fixedLow.end());
    order.insert(order.end(), ranked.begin(), ranked.end());
    order.insert(order.end(), fixedHigh.begin(), fixedHigh.end());

    for (auto& l : order) {
        if (!l->registered_ || !l->enabled_ || l->paused_)
            continue;
        // The node stays alive through its own handler even if the handler removes it.
        RefPtr<Node> keepNode(l->node_);
        l->onEvent(event);
        if (event->isStopped())
            break;
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
    // The event lives on the stack and ends with this call, so a handler must not keep the pointer
    // it receives.
    EventCustom event(name);
    event.setUserData(userData);
    dispatchEvent(&event);
}

}  // namespace eng
