/*
 * Keeps one element per target, holding its pause flag and its retained actions, and steps them
 * all once per update. A list holds the elements in order and a map finds them by target; both
 * must change together, and an element goes as soon as its last action does. Actions may add or
 * remove others while they step or stop, so each change to the lists bumps a counter, and the
 * update loop looks its element up again when that counter has moved.
 */
#include "engine/core/ActionManager.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace eng {

ActionManager* ActionManager::create() {
    auto* m = new ActionManager();
    m->autorelease();
    return m;
}

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Element* ActionManager::find(Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : &*it->second;
}

void ActionManager::eraseIfEmpty(Node* target) {
    auto it = index_.find(target);
    if (it == index_.end() || !it->second->actions.empty())
        return;
    // The list node goes first because the map entry holds the iterator to it. Pointers to this
    // element are invalid from here on.
    elements_.erase(it->second);
    index_.erase(it);
    ++changes_;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target)
        return;
    Element* e = find(target);
    if (!e) {
        elements_.push_back(Element{target, paused, {}});
        index_[target] = std::prev(elements_.end());
        e = &elements_.back();
    }
    // Listed before it starts, so startWithTarget already finds it here. An action added to the
    // target now being stepped waits for the next update, since that loop runs over a copy.
    e->actions.emplace_back(action);
    ++changes_;
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action)
        return;
    for (Element& e : elements_) {
        auto it = std::find(e.actions.begin(), e.actions.end(), action);
        if (it == e.actions.end())
            continue;
        // The list may hold the last reference; this one keeps the action alive through stop().
        RefPtr<Action> keep = *it;
        Node* target = e.target;
        e.actions.erase(it);
        ++changes_;
        keep->stop();
        eraseIfEmpty(target);
        return;
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* a = getActionByTag(tag, target))
        removeAction(a);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e)
        return;
    // Detach the list first: stop() of one action may remove others of this target.
    auto actions = std::move(e->actions);
    e->actions.clear();
    ++changes_;
    // The element is gone before the first stop(), so an action added from there gets a new
    // element and is not lost with the old one.
    eraseIfEmpty(target);
    for (auto& a : actions) a->stop();
}

void ActionManager::removeAllActions() {
    while (!elements_.empty()) removeAllActionsFromTarget(elements_.back().target);
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target))
        e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target))
        e->paused = false;
}

bool ActionManager::isTargetPaused(Node* target) const {
    Element* e = find(target);
    return e && e->paused;
}

int ActionManager::getNumberOfRunningActionsInTarget(Node* target) const {
    Element* e = find(target);
    return e ? static_cast<int>(e->actions.size()) : 0;
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    Element* e = find(target);
    if (!e)
        return nullptr;
    for (const auto& a : e->actions)
        if (a->getTag() == tag)
            return a.get();
    return nullptr;
}

void ActionManager::update(float dt) {
    // Steps may remove actions, nodes and whole elements: work from a snapshot and look the
    // element up again after every change to the lists.
    std::vector<Node*> ownTargets;
    std::vector<Element*> ownElements;
    std::vector<RefPtr<Action>> ownActions;
    // An action's step may call update again. The outer call is still walking the scratch lists,
    // so the inner one must not clear them.
    const bool nested = updating_;
    std::vector<Node*>& targets = nested ? ownTargets : targetScratch_;
    std::vector<Element*>& elements = nested ? ownElements : elementScratch_;
    std::vector<RefPtr<Action>>& actions = nested ? ownActions : actionScratch_;
    updating_ = true;
    targets.clear();
    elements.clear();
    for (Element& e : elements_) {
        targets.push_back(e.target);
        elements.push_back(&e);
    }
    // While the lists stand as they were, the snapshot's elements are still where it found them.
    const uint64_t snapshot = changes_;
    for (size_t i = 0; i < targets.size(); ++i)
        stepTarget(targets[i], changes_ == snapshot ? elements[i] : find(targets[i]), dt, actions);
    targets.clear();
    elements.clear();
    // Drops the references now, so finished actions do not live on until the next update.
    actions.clear();
    updating_ = nested;
}

void ActionManager::stepTarget(Node* target, Element* e, float dt,
                               std::vector<RefPtr<Action>>& actions) {
    if (!e || e->paused)
        return;
    RefPtr<Node> keepTarget(target);
    // The copy retains every action, so one removed by an earlier step can still be compared and
    // skipped.
    actions.assign(e->actions.begin(), e->actions.end());
    uint64_t seen = changes_;
    for (auto& action : actions) {
        // Example: with actions A, B and C, A's step removes B. The counter differs, B is no
        // longer found and is skipped, and C still runs.
        if (changes_ != seen) {
            seen = changes_;
            e = find(target);
            if (!e)
                break;
            if (std::find(e->actions.begin(), e->actions.end(), action) == e->actions.end())
                continue;
        }
        // Pausing does not bump the counter, but it is read from the live element, so a step that
        // pauses its target holds back the actions after it in this same update.
        if (e->paused)
            break;
        action->step(dt);
        if (!action->isDone())
            continue;
        if (changes_ != seen) {
            seen = changes_;
            e = find(target);
            if (!e)
                break;
        }
        // Searched anew because the step may have shifted the list or already removed this action.
        auto it = std::find(e->actions.begin(), e->actions.end(), action);
        if (it == e->actions.end())
            continue;
        e->actions.erase(it);
        // Taking over the new count spares a lookup for this erase alone. If stop() or
        // eraseIfEmpty changes the lists further, the next round notices.
        seen = ++changes_;
        action->stop();
        eraseIfEmpty(target);
    }
}

}  // namespace eng
