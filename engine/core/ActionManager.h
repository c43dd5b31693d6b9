#pragma once
// Runs actions on their targets. The Director's manager is updated by its scheduler each frame;
// the game can create others and drive them from a scheduler of its own. Targets are not retained
// between frames (a node removes its actions when it is cleaned up or destroyed) but a target and
// its action are retained while the action steps, so an action may remove its own node.

#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Action.h"

namespace eng {

class Node;

class ActionManager : public Ref {
  public:
    /// An autoreleased manager.
    static ActionManager* create();
    ActionManager() = default;
    ~ActionManager() override;

    /// Starts `action` (retained) on `target`. `paused` is the target's pause state when it has
    /// no actions yet; otherwise the target keeps its state.
    void addAction(Action* action, Node* target, bool paused);
    /// Stops and removes `action` wherever it runs.
    void removeAction(Action* action);
    /// Stops and removes the first action of `target` tagged `tag`.
    void removeActionByTag(int tag, Node* target);
    /// Stops and removes every action of `target`.
    void removeAllActionsFromTarget(Node* target);
    /// Stops and removes everything.
    void removeAllActions();
    /// Stops `target`'s actions from advancing.
    void pauseTarget(Node* target);
    /// Lets them advance again.
    void resumeTarget(Node* target);
    /// True when `target` is paused here.
    bool isTargetPaused(Node* target) const;
    /// Number of actions `target` runs here.
    int getNumberOfRunningActionsInTarget(Node* target) const;
    /// The first action of `target` tagged `tag`, or null.
    Action* getActionByTag(int tag, Node* target) const;

    /// Advances every unpaused action by `dt` seconds; finished ones are stopped and removed.
    void update(float dt);

  private:
    struct Element {
        Node* target = nullptr;
        bool paused = false;
        std::vector<RefPtr<Action>> actions;
    };

    using Elements = std::list<Element>;

    Element* find(Node* target) const;
    void eraseIfEmpty(Node* target);
    /// Steps the actions of `target`, whose element is `e` (null: it has none any more).
    void stepTarget(Node* target, Element* e, float dt, std::vector<RefPtr<Action>>& actions);

    Elements elements_;  // in order of first action
    std::unordered_map<Node*, Elements::iterator> index_;
    // Reused by update, so a frame allocates nothing; a nested update uses lists of its own.
    std::vector<Node*> targetScratch_;
    std::vector<Element*> elementScratch_;
    std::vector<RefPtr<Action>> actionScratch_;
    bool updating_ = false;
    // Counts every change to the lists; while it stands still, an element and its actions are
    // known to be where they were, and need not be looked up again after each step.
    uint64_t changes_ = 0;
};

}  // namespace eng
