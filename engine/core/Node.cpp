/*
 * Keeps a tree of nodes and ties each one to the engine's timers, actions, event listeners and an
 * optional physics body. A parent retains its children and keeps them sorted by z, and drawing and
 * event ranking depend on that order; the child's link back to its parent is a plain pointer,
 * cleared on detach. Entering and leaving the stage run down the tree as hooks, which also resume
 * and pause the node's timers, actions and listeners. Transforms and displayed opacity are not
 * cached but computed from the current fields on request, and visit carries both down the tree as
 * it draws.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/Services.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/NodeBody.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

namespace eng {

namespace {

// Children are snapshotted (and retained) before hooks run: a hook may add or remove siblings.
std::vector<RefPtr<Node>> snapshot(const std::vector<Node*>& children) {
    return {children.begin(), children.end()};
}

float toRadians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.f;
}

}  // namespace

Node::Node() {
    // The engine services are bound now if a Director is installed; otherwise the getters try
    // again at each use.
    bindEngine();
}

Node* Node::create() {
    auto* node = new Node();
    if (!node->init()) {
        // The node is not autoreleased yet, so a failed init can delete it directly.
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool Node::init() {
    return true;
}

// Callbacks and listeners refer to this node by plain pointer, so they are taken out of the
// managers before the memory goes. Children get no exit hooks or cleanup here, only a release.
Node::~Node() {
    // A node made before the Director existed may still have listeners there.
    bindEngine();
    if (actionManager_)
        actionManager_->removeAllActionsFromTarget(this);
    if (scheduler_)
        scheduler_->unscheduleAllForTarget(this);
    if (dispatcher_)
        dispatcher_->removeEventListenersForTarget(this);
    setPhysicsBody(nullptr);
    for (Node* child : children_) {
        // Someone else may still hold the child, so its link to this dying parent is cleared
        // before the release.
        child->parent_ = nullptr;
        child->release();
    }
}

// Fills only the services that are still null, so a scheduler or action manager set by hand is
// kept. Without a Director nothing changes, and callers must expect null.
void Node::bindEngine() const {
    Director* director = Director::getInstance();
    if (!director)
        return;
    if (!scheduler_)
        scheduler_ = director->getScheduler();
    if (!actionManager_)
        actionManager_ = director->getActionManager();
    if (!dispatcher_)
        dispatcher_ = director->getEventDispatcher();
}

// --- Tree ---

void Node::addChild(Node* child) {
    if (child)
        addChild(child, child->localZOrder_);
}

void Node::addChild(Node* child, int z) {
    // A child that already has a parent is refused silently: it must be removed from there before
    // it can be added here.
    if (!child || child->parent_ || child == this)
        return;
    child->retain();
    child->parent_ = this;
    insertChild(child, z);
    // The child is linked and in its place before its hooks run, so they can use the parent and
    // the siblings. A child added to a running node catches up at once with the hooks its parent
    // has already had.
    if (running_) {
        child->onEnter();
        if (transitionFinished_)
            child->onEnterTransitionFinished();
    }
}

void Node::addChild(Node* child, int z, int tag) {
    if (!child)
        return;
    // The tag is set before the child is attached, so its onEnter can already read it.
    child->setTag(tag);
    addChild(child, z);
}

void Node::addChild(Node* child, int z, const std::string& name) {
    if (!child)
        return;
    child->setName(name);
    addChild(child, z);
}

void Node::insertChild(Node* child, int z) {
    child->localZOrder_ = z;
    // The first sibling with a larger z marks the place, so equal values keep the order they were
    // added in. With siblings at z -1, 0, 0 and 2, a new child at 0 goes to index 3, just before
    // the 2.
    auto pos = std::upper_bound(children_.begin(), children_.end(), z,
                                [](int value, const Node* n) { return value < n->localZOrder_; });
    children_.insert(pos, child);
}

// The child stays in the list, with its parent set, while its exit hooks and cleanup run. The
// parent's reference is given up last, which may destroy the child.
void Node::detachChild(size_t index, bool cleanup) {
    Node* child = children_[index];
    if (child->running_) {
        child->onExitTransitionStarted();
        child->onExit();
    }
    if (cleanup)
        child->cleanup();
    // The hooks may have reordered the children: find the child again if it moved.
    auto it = index < children_.size() && children_[index] == child
                  ? children_.begin() + static_cast<long>(index)
                  : std::find(children_.begin(), children_.end(), child);
    // A hook has already detached the child, and that call released it; a second release would be
    // one too many.
    if (it == children_.end())
        return;
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end())
        detachChild(static_cast<size_t>(it - children_.begin()), cleanup);
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent may hold the last reference, so this node may be gone when removeChild returns;
    // no member may be used after it.
    if (parent_)
        parent_->removeChild(this, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name))
        removeChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

// Works from the back so that erasing shifts no other child, and reads the size anew each round
// because hooks may change the list.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

// Looks at direct children only and returns the first match in drawing order.
Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_)
        if (child->name_ == name)
            return child;
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag)
            return child;
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (!parent_) {
        // Without a parent the value is only stored; addChild(child) uses it later.
        localZOrder_ = z;
        return;
    }
    auto& siblings = parent_->children_;
    // The node is taken out and inserted again, without any hooks. It lands behind siblings of
    // equal z even when its z does not change: with A and B both at 0, setting A to 0 gives B, A.
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_->insertChild(this, z);
}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->parent_) root = root->parent_;
    // The top of the tree need not be a Scene; the cast then gives null.
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

// --- Transform ---

void Node::setPosition(Vec2 position) {
    position_ = position;
    transformChanged();
}

void Node::setAnchorPoint(Vec2 anchor) {
    // The body is not told: position_ is where the anchor point sits in the parent, and that place
    // stays the same.
    anchor_ = anchor;
}

void Node::setContentSize(Size size) {
    contentSize_ = size;
}

void Node::setScale(float scaleX, float scaleY) {
    // A node's own scale moves its children, never its own place in its parent: a body, which
    // keeps the shapes it was made with, has nothing to follow.
    scaleX_ = scaleX;
    scaleY_ = scaleY;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformChanged();
}

void Node::setRotation3D(Vec3 degrees) {
    rotationX_ = degrees.x;
    rotationY_ = degrees.y;
    // Turns about the x and y axes only foreshorten the picture; a body follows the z turn.
    const bool turned = rotation_ != degrees.z;
    rotation_ = degrees.z;
    if (turned)
        transformChanged();
}

void Node::transformChanged() {
    if (body_)
        body_->onNodeTransformChanged();
}

uint8_t Node::getDisplayedOpacity() const {
    if (!parent_ || !parent_->cascadeOpacity_)
        return opacity_;
    // Climbs until a parent does not cascade. The product is cut to a whole number at each level:
    // 128 under a parent displayed at 128 gives 16384 / 255, so 64.
    return static_cast<uint8_t>(opacity_ * parent_->getDisplayedOpacity() / 255);
}

Color3B Node::getDisplayedColor() const {
    if (!parent_ || !parent_->cascadeColor_)
        return color_;
    Color3B p = parent_->getDisplayedColor();
    return {static_cast<uint8_t>(color_.r * p.r / 255), static_cast<uint8_t>(color_.g * p.g / 255),
            static_cast<uint8_t>(color_.b * p.b / 255)};
}

Affine Node::getNodeToParentTransform() const {
    // Scale (squeezed by the x/y tilts), then rotate clockwise, about the anchor point.
    // Most nodes never turn: an angle of zero (of either sign) gives the very values the cosine
    // and sine would (1, and the zero itself), without calling them for every node and step.
    float sx = rotationY_ == 0.f ? scaleX_ : scaleX_ * std::cos(toRadians(rotationY_));
    float sy = rotationX_ == 0.f ? scaleY_ : scaleY_ * std::cos(toRadians(rotationX_));
    float r = toRadians(rotation_);
    float c = r == 0.f ? 1.f : std::cos(r);
    float s = r == 0.f ? r : std::sin(r);
    Affine m;
    // With y pointing up, a positive angle turns clockwise: at 90 degrees and scale 1 the node's x
    // axis maps to (0, -1).
    m.a = c * sx;
    m.b = -s * sx;
    m.c = s * sy;
    m.d = c * sy;
    // Must come before contentSize_ is read for the anchor offset below.
    settleContentSize();
    Vec2 anchorPoints(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
    // Shifts the result so that the anchor point lands on position_. A 100 by 50 node, unturned
    // and unscaled, with anchor (0.5, 0.5) at (200, 100) gets the offset (150, 75).
    m.tx = position_.x - (m.a * anchorPoints.x + m.c * anchorPoints.y);
    m.ty = position_.y - (m.b * anchorPoints.x + m.d * anchorPoints.y);
    return m;
}

Affine Node::getNodeToWorldTransform() const {
    Affine m = getNodeToParentTransform();
    // Each step applies the next ancestor's transform after those below it, up to and including
    // the root's own.
    for (const Node* p = parent_; p; p = p->parent_) m = m.then(p->getNodeToParentTransform());
    return m;
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return getNodeToWorldTransform().inverse().apply(worldPoint);
}

Rect Node::getBoundingBox() const {
    // The transform is computed first because that call also settles contentSize_, which the
    // corners use.
    Affine m = getNodeToParentTransform();
    Vec2 corners[4] = {m.apply({0, 0}), m.apply({contentSize_.width, 0}),
                       m.apply({0, contentSize_.height}),
                       m.apply({contentSize_.width, contentSize_.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    // A turned or mirrored node can have any corner outermost, so all four are compared. The box
    // is in the parent's space.
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// --- Hooks ---

void Node::onEnter() {
    // Set before the children enter, so a child added by a hook is entered by addChild itself; it
    // is not in the snapshot, and the running_ test skips any that entered in the meantime.
    running_ = true;
    resume();
    for (auto& child : snapshot(children_))
        if (child->parent_ == this && !child->running_)
            child->onEnter();
    if (body_)
        body_->onNodeEnter();
}

void Node::onEnterTransitionFinished() {
    transitionFinished_ = true;
    for (auto& child : snapshot(children_))
        if (child->parent_ == this)
            child->onEnterTransitionFinished();
}

void Node::onExitTransitionStarted() {
    transitionFinished_ = false;
    for (auto& child : snapshot(children_))
        if (child->parent_ == this)
            child->onExitTransitionStarted();
}

void Node::onExit() {
    pause();
    // Cleared before the children exit, so a child added by one of their hooks is not entered
    // under a node that is leaving.
    running_ = false;
    for (auto& child : snapshot(children_))
        if (child->parent_ == this && child->running_)
            child->onExit();
    if (body_)
        body_->onNodeExit();
}

void Node::cleanup() {
    // Drops actions, timers and listeners for the whole subtree but leaves the children attached
    // and the physics body in place.
    stopAllActions();
    unscheduleAllCallbacks();
    bindEngine();
    if (dispatcher_)
        dispatcher_->removeEventListenersForTarget(this);
    for (auto& child : snapshot(children_)) child->cleanup();
}

// --- Drawing ---

void Node::visit(RenderDevice& device, const Affine& parentToWorld, uint8_t parentOpacity) {
    if (!visible_)
        return;
    Affine world = getNodeToParentTransform().then(parentToWorld);
    uint8_t displayed = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    // A node that does not cascade passes on 255, which leaves each child's own opacity unchanged.
    // This agrees with getDisplayedOpacity.
    uint8_t passed = cascadeOpacity_ ? displayed : 255;
    // One index runs through both loops: children with negative z are drawn, then the node itself,
    // then the rest. It works only while children_ is sorted by z, and EventDispatcher::drawKey
    // ranks listeners by the same order.
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(device, world, passed);
    draw(device, world, displayed);
    for (; i < children_.size(); ++i) children_[i]->visit(device, world, passed);
}

void Node::draw(RenderDevice&, const Affine&, uint8_t) {}

// --- Actions ---

Action* Node::runAction(Action* action) {
    ActionManager* manager = getActionManager();
    // An action started off stage is added as paused, and the resume in onEnter sets it going.
    if (manager && action)
        manager->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    if (ActionManager* m = getActionManager())
        m->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (ActionManager* m = getActionManager())
        m->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (ActionManager* m = getActionManager())
        m->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    ActionManager* m = getActionManager();
    return m ? m->getActionByTag(tag, const_cast<Node*>(this)) : nullptr;
}

int Node::getNumberOfRunningActions() const {
    ActionManager* m = getActionManager();
    return m ? m->getNumberOfRunningActionsInTarget(const_cast<Node*>(this)) : 0;
}

void Node::setActionManager(ActionManager* manager) {
    if (manager == getActionManager())
        return;
    // Runs while the old manager is still in place, so the actions are removed from the one that
    // holds them. After a null manager is set, the next getActionManager binds the Director's
    // again.
    stopAllActions();
    actionManager_ = manager;
}

ActionManager* Node::getActionManager() const {
    bindEngine();
    return actionManager_.get();
}

// --- Timers ---

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
    schedule(std::move(fn), interval, Scheduler::kRepeatForever, 0, key);
}

void Node::schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    Scheduler* s = getScheduler();
    // Without a scheduler, or with an empty function, the request is dropped silently.
    if (!s || !fn)
        return;
    // Keep the node alive through its own callback: the callback may remove it.
    auto call = [this, fn = std::move(fn)](float dt) {
        RefPtr<Node> keep(this);
        fn(dt);
    };
    s->schedule(std::move(call), this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    // A repeat count of 0 means a single call, made after the delay.
    schedule(std::move(fn), 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    if (Scheduler* s = getScheduler())
        s->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    if (Scheduler* s = getScheduler())
        s->unscheduleAllForTarget(this);
}

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    Scheduler* s = getScheduler();
    if (!s)
        return;
    // The scheduler holds a plain pointer to this node; the destructor unschedules it. The
    // reference taken inside the callback covers an update that removes its own node.
    s->scheduleUpdate(this, priority, !running_, [this](float dt) {
        RefPtr<Node> keep(this);
        update(dt);
    });
}

void Node::unscheduleUpdate() {
    if (Scheduler* s = getScheduler())
        s->unscheduleUpdate(this);
}

bool Node::isScheduled(const std::string& key) const {
    Scheduler* s = getScheduler();
    return s && s->isScheduled(key, const_cast<Node*>(this));
}

void Node::update(float) {}

Scheduler* Node::getScheduler() const {
    bindEngine();
    return scheduler_.get();
}

void Node::setScheduler(Scheduler* scheduler) {
    if (scheduler == getScheduler())
        return;
    // The timers are dropped, not moved: they must be scheduled again on the new scheduler.
    unscheduleAllCallbacks();
    scheduler_ = scheduler;
}

void Node::pause() {
    if (Scheduler* s = getScheduler())
        s->pauseTarget(this);
    if (ActionManager* m = getActionManager())
        m->pauseTarget(this);
    // Needs no bindEngine of its own, since the getters above have just called it. Only this
    // node's listeners are paused; when a subtree leaves the stage, each child pauses its own
    // through onExit.
    if (dispatcher_)
        dispatcher_->pauseEventListenersForTarget(this);
}

void Node::resume() {
    if (Scheduler* s = getScheduler())
        s->resumeTarget(this);
    if (ActionManager* m = getActionManager())
        m->resumeTarget(this);
    if (dispatcher_)
        dispatcher_->resumeEventListenersForTarget(this);
}

// --- Physics ---

void Node::setPhysicsBody(NodeBody* body) {
    if (body == body_)
        return;
    // The new body is retained before the old one is released, in case the old one held the last
    // reference to it.
    if (body)
        body->retain();
    if (body_) {
        NodeBody* old = body_;
        // Cleared before onDetach, so a transform change made during that call no longer reaches
        // the old body.
        body_ = nullptr;
        old->onDetach();
        old->release();
    }
    body_ = body;
    if (body_) {
        // Attached first, then entered if the node is already running; otherwise Node::onEnter
        // does that later.
        body_->onAttach(this);
        if (running_)
            body_->onNodeEnter();
    }
}

}  // namespace eng
