#include "engine/core/EventDispatcher.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace eng {

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
}

void EventDispatcher::addListener(EventListener* listener) {
    listener->registered_ = true;
    listener->order_ = nextOrder_++;
    listeners_.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->registered_)
        return;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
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

EventListenerCustom* EventDispatcher::addCustomEventListener(
    const std::string& name, std::function<void(EventCustom*)> callback) {
    auto* listener = EventListenerCustom::create(name, std::move(callback));
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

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
    RefPtr<EventListener> keep = *it;
    listeners_.erase(it);
    unregister(listener);
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
    std::vector<RefPtr<EventListener>> kept;
    for (auto& l : listeners_) {
        if (!l->node_ && l->listenerId_ == name && dynamic_cast<EventListenerCustom*>(l.get()))
            unregister(l.get());
        else
            kept.push_back(l);
    }
    listeners_.swap(kept);
}

namespace {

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
    std::vector<RefPtr<EventListener>> kept;
    for (auto& l : listeners_) {
        Node* n = l->node_;
        if (n && (n == node || (recursive && isInSubtree(n, node))))
            unregister(l.get());
        else
            kept.push_back(l);
    }
    listeners_.swap(kept);
}

void EventDispatcher::removeAllEventListeners() {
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

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    for (auto& l : listeners_) {
        Node* n = l->node_;
        if (n && (n == node || (recursive && isInSubtree(n, node))))
            l->paused_ = false;
    }
}

void EventDispatcher::rankNodes(Node* node, std::unordered_map<Node*, int>& ranks,
                                int& next) const {
    // Same order as drawing; hidden subtrees are left out, so they get no events.
    if (!node->isVisible())
        return;
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        rankNodes(children[i], ranks, next);
    ranks[node] = next++;
    for (; i < children.size(); ++i) rankNodes(children[i], ranks, next);
}

bool EventDispatcher::isNodeEligible(Node* node,
                                     const std::unordered_map<Node*, int>& ranks) const {
    return node->isRunning() && ranks.count(node) != 0;
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!enabled_ || !event)
        return;
    std::vector<RefPtr<EventListener>> fixedLow, sceneGraph, fixedHigh;
    bool anySceneGraph = false;
    for (auto& l : listeners_) {
        if (l->listenerId_ != event->getListenerId())
            continue;
        if (l->node_) {
            anySceneGraph = true;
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

    std::unordered_map<Node*, int> ranks;
    if (anySceneGraph && root_) {
        int next = 0;
        rankNodes(root_, ranks, next);
    }
    std::vector<RefPtr<EventListener>> ranked;
    for (auto& l : sceneGraph)
        if (isNodeEligible(l->node_, ranks))
            ranked.push_back(l);
    // Topmost first; listeners of one node in order of registration.
    std::stable_sort(ranked.begin(), ranked.end(), [&](const auto& a, const auto& b) {
        int ra = ranks.at(a->node_), rb = ranks.at(b->node_);
        if (ra != rb)
            return ra > rb;
        return a->order_ < b->order_;
    });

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
    EventCustom event(name);
    event.setUserData(userData);
    dispatchEvent(&event);
}

}  // namespace eng
