#pragma once
// The scene-graph element. A node owns (retains) its children, kept in drawing order: by local
// z-order, then by order of addition. Its transform places the anchor point (a fraction of the
// content size) at `position` in the parent's space, then scales and rotates about it.
//
// Creating nodes: `Node::create()` and the subclasses' create() return autoreleased objects that
// live until the frame ends unless a parent or a RefPtr retains them. Subclasses follow
// `createNode<T>(args...)`: new T(args...), init(), autorelease() — or null when init fails.
//
// Hooks, in the order they run: onEnter (the node is now in a running scene),
// onEnterTransitionFinished (its scene is fully shown), onExitTransitionStarted (its scene starts
// to leave or is covered), onExit (it is no longer running). Overrides must call the base.
// A node that is not running has its timers, actions and listeners paused.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class Action;
class ActionManager;
class EventDispatcher;
class NodeBody;
class RenderDevice;
class Scene;
class Scheduler;

class Node : public Ref {
  public:
    /// Tag of a node that has none.
    static constexpr int kInvalidTag = -1;

    /// An autoreleased empty node.
    static Node* create();
    /// Second-phase set-up; returns false when the node cannot be used.
    virtual bool init();
    ~Node() override;

    // --- Tree ---
    /// Adds `child` (retained) at its current local z-order. A child has one parent at a time.
    void addChild(Node* child);
    /// Adds `child` at z-order `z`.
    void addChild(Node* child, int z);
    /// Adds `child` at z-order `z` with tag `tag`.
    void addChild(Node* child, int z, int tag);
    /// Adds `child` at z-order `z` with name `name`.
    void addChild(Node* child, int z, const std::string& name);
    /// Removes `child` (released; with `cleanup` its actions, timers and listeners go too).
    void removeChild(Node* child, bool cleanup = true);
    /// Removes this node from its parent with clean-up.
    void removeFromParent();
    /// Removes this node from its parent, cleaning up when `cleanup`.
    void removeFromParentAndCleanup(bool cleanup);
    /// Removes the first child named `name`, if any.
    void removeChildByName(const std::string& name, bool cleanup = true);
    /// Removes the first child tagged `tag`, if any.
    void removeChildByTag(int tag, bool cleanup = true);
    /// Removes every child with clean-up.
    void removeAllChildren();
    /// Removes every child, cleaning up when `cleanup`.
    void removeAllChildrenWithCleanup(bool cleanup);
    /// The first child named `name`, or null.
    Node* getChildByName(const std::string& name) const;
    /// The first child tagged `tag`, or null.
    Node* getChildByTag(int tag) const;
    /// Children in drawing order (owned by this node).
    const std::vector<Node*>& getChildren() const { return children_; }
    /// Number of children.
    size_t getChildrenCount() const { return children_.size(); }
    /// The parent, or null.
    Node* getParent() const { return parent_; }
    /// Name used for lookups.
    void setName(const std::string& name) { name_ = name; }
    /// See setName.
    const std::string& getName() const { return name_; }
    /// Tag used for lookups.
    void setTag(int tag) { tag_ = tag; }
    /// See setTag.
    int getTag() const { return tag_; }
    /// Moves the node among its siblings: lower z draws first; equal z keeps order of addition
    /// (a reordered node goes after its new equals).
    void setLocalZOrder(int z);
    /// See setLocalZOrder.
    int getLocalZOrder() const { return localZOrder_; }
    /// True between onEnter and onExit.
    bool isRunning() const { return running_; }
    /// The scene at the root of this node's tree, or null.
    Scene* getScene() const;

    // --- Transform ---
    /// Position of the anchor point in the parent's space, in points.
    void setPosition(Vec2 position);
    /// See setPosition.
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    /// Moves the node without telling its body: for the body itself, whose node follows it.
    void setPositionFromBody(Vec2 position) { position_ = position; }
    /// See setPosition.
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    /// Anchor as a fraction of the content size: (0,0) bottom-left (the default), (0.5,0.5) centre.
    void setAnchorPoint(Vec2 anchor);
    /// See setAnchorPoint.
    Vec2 getAnchorPoint() const { return anchor_; }
    /// Untransformed size in points.
    virtual void setContentSize(Size size);
    /// See setContentSize.
    Size getContentSize() const {
        settleContentSize();
        return contentSize_;
    }
    /// Uniform scale.
    void setScale(float scale) { setScale(scale, scale); }
    /// Scale along x and y.
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX) { setScale(scaleX, scaleY_); }
    void setScaleY(float scaleY) { setScale(scaleX_, scaleY); }
    /// The x scale (meaningful as "the" scale when uniform).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    /// 2-D rotation in degrees, clockwise.
    void setRotation(float degrees);
    /// See setRotation.
    float getRotation() const { return rotation_; }
    /// Degrees about x (drawn as a vertical squeeze by cos), y (horizontal squeeze) and z (the
    /// 2-D rotation).
    void setRotation3D(Vec3 degrees);
    /// See setRotation3D.
    Vec3 getRotation3D() const { return {rotationX_, rotationY_, rotation_}; }
    /// Own opacity 0-255.
    void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    /// See setOpacity.
    uint8_t getOpacity() const { return opacity_; }
    /// Whether children's displayed opacity is multiplied by this node's (off by default).
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    /// Own opacity times the parent's displayed opacity when the parent cascades it.
    uint8_t getDisplayedOpacity() const;
    /// Own tint colour.
    void setColor(Color3B color) { color_ = color; }
    /// See setColor.
    Color3B getColor() const { return color_; }
    /// Whether children's displayed colour is multiplied by this node's (off by default).
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    /// Own colour times the parent's displayed colour when the parent cascades it.
    Color3B getDisplayedColor() const;
    /// Hidden nodes and their subtrees are not drawn and get no scene-graph events.
    void setVisible(bool visible) { visible_ = visible; }
    /// See setVisible.
    bool isVisible() const { return visible_; }
    /// The transformed content rectangle in the parent's space (axis-aligned hull).
    Rect getBoundingBox() const;
    /// Node space to parent space.
    Affine getNodeToParentTransform() const;
    /// Node space to world (root) space.
    Affine getNodeToWorldTransform() const;
    /// A point of node space in world space.
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    /// A point of world space in node space.
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;

    // --- Hooks ---
    virtual void onEnter();
    virtual void onEnterTransitionFinished();
    virtual void onExitTransitionStarted();
    virtual void onExit();
    /// Stops actions and timers and removes listeners of this node and its subtree.
    virtual void cleanup();

    // --- Drawing ---
    /// Draws the subtree: children with negative z, then this node's draw, then the rest.
    /// `parentOpacity` is what the parent passes down (its displayed opacity when it cascades,
    /// otherwise 255).
    virtual void visit(RenderDevice& device, const Affine& parentToWorld, uint8_t parentOpacity);
    /// Draws this node alone; `nodeToWorld` maps its content to design points.
    virtual void draw(RenderDevice& device, const Affine& nodeToWorld, uint8_t displayedOpacity);

    // --- Actions ---
    /// Starts `action` (retained by the action manager) on this node; returns it.
    Action* runAction(Action* action);
    /// Stops every action of this node.
    void stopAllActions();
    /// Stops `action`.
    void stopAction(Action* action);
    /// Stops the first action tagged `tag`.
    void stopActionByTag(int tag);
    /// The first running action tagged `tag`, or null.
    Action* getActionByTag(int tag) const;
    /// Number of actions this node runs.
    int getNumberOfRunningActions() const;
    /// Uses `manager` (retained) for actions started from now on; actions already running on
    /// another manager are stopped first.
    void setActionManager(ActionManager* manager);
    /// The manager runAction uses (the Director's unless replaced).
    ActionManager* getActionManager() const;

    // --- Timers ---
    /// Calls `fn(dt)` every `interval` seconds (0 = every frame) until unscheduled.
    void schedule(std::function<void(float)> fn, float interval, const std::string& key);
    /// Calls `fn` every `interval` seconds after `delay`, `repeat` + 1 times in all.
    void schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                  const std::string& key);
    /// Calls `fn` once after `delay` seconds.
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    /// Removes the timer `key`.
    void unschedule(const std::string& key);
    /// Removes every timer and the per-frame update.
    void unscheduleAllCallbacks();
    /// Calls update(dt) every frame at priority 0.
    void scheduleUpdate();
    /// Calls update(dt) every frame at `priority` (lower first).
    void scheduleUpdateWithPriority(int priority);
    /// Stops calling update.
    void unscheduleUpdate();
    /// True when a timer `key` exists.
    bool isScheduled(const std::string& key) const;
    /// The per-frame callback of scheduleUpdate; default does nothing.
    virtual void update(float dt);
    /// The scheduler timers go to (the Director's unless replaced).
    Scheduler* getScheduler() const;
    /// Uses `scheduler` (retained) for timers made from now on; timers made on another scheduler
    /// are removed first.
    void setScheduler(Scheduler* scheduler);
    /// Pauses this node's timers, actions and listeners.
    void pause();
    /// Resumes them.
    void resume();

    // --- Physics ---
    /// Attaches `body` (retained), detaching and releasing any previous one; null removes it.
    void setPhysicsBody(NodeBody* body);
    /// The attached body, or null.
    NodeBody* getPhysicsBody() const { return body_; }

  protected:
    Node();
    /// Brings a content size that is measured on demand up to date; called before it is read
    /// (the size itself, the transforms, the bounding box). Nothing by default.
    virtual void settleContentSize() const {}

  private:
    void insertChild(Node* child, int z);
    void detachChild(size_t index, bool cleanup);
    void transformChanged();
    void bindEngine() const;

    // The parent and the position share a cache line: physics reads the one and writes the
    // other for every moving body after every step.
    Node* parent_ = nullptr;
    Vec2 position_;
    std::vector<Node*> children_;
    std::string name_;
    int tag_ = kInvalidTag;
    int localZOrder_ = 0;
    bool running_ = false;
    bool transitionFinished_ = false;

    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    float rotation_ = 0.f;
    float rotationX_ = 0.f;
    float rotationY_ = 0.f;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    Color3B color_;
    bool cascadeColor_ = false;
    bool visible_ = true;

    mutable RefPtr<Scheduler> scheduler_;
    mutable RefPtr<ActionManager> actionManager_;
    mutable RefPtr<EventDispatcher> dispatcher_;
    NodeBody* body_ = nullptr;
};

/// The create pattern: constructs T from `args`, runs init() and autoreleases it; null (and the
/// object deleted) when init fails.
template <class T, class... A>
T* createNode(A&&... args) {
    T* node = new T(std::forward<A>(args)...);
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

}  // namespace eng
