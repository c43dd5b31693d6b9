/*
 * Checks the node tree: child order and lookup, enter and exit hooks, transforms, drawing order,
 * inherited opacity and colour, and the calls made to an attached physics body. Most tests build a
 * small tree by hand and read the result directly, without running frames. Those that depend on
 * hooks first put a scene on stage, because enter and exit calls come only from a running tree.
 * Recording nodes and bodies write to string lists, which lets a test compare whole sequences.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "engine/core/Layer.h"
#include "engine/core/NodeBody.h"

using namespace eng;
using Lines = std::vector<std::string>;

namespace {

class NodeTest : public coretest::CoreTest {
  protected:
    Lines log;  // outlives the scenes, which log until the fixture ends them
};

// Lists the children in the order in which the parent stores them, so a test can compare the
// sorting as a list of names.
std::vector<std::string> names(const Node* parent) {
    std::vector<std::string> out;
    for (Node* c : parent->getChildren()) out.push_back(c->getName());
    return out;
}

TEST_F(NodeTest, ChildrenAreOrderedByZThenByAddition) {
    Node* root = Node::create();
    root->addChild(Node::create(), 1, "a");
    root->addChild(Node::create(), -1, "b");
    root->addChild(Node::create(), 1, "c");
    root->addChild(Node::create(), 0, "d");
    EXPECT_EQ(names(root), (Lines{"b", "d", "a", "c"}));
    // The z order is already 1, yet setting it again counts as a new arrival: "a" moves behind
    // "c", its equal in z.
    root->getChildByName("a")->setLocalZOrder(1);
    EXPECT_EQ(names(root), (Lines{"b", "d", "c", "a"}));
    root->getChildByName("b")->setLocalZOrder(5);
    EXPECT_EQ(names(root), (Lines{"d", "c", "a", "b"}));
}

TEST_F(NodeTest, LookupAndRemovalByNameAndTag) {
    Node* root = Node::create();
    Node* tagged = Node::create();
    // An integer third argument is a tag and a string is a name. The two lookups are separate, and
    // a tag without a match gives null.
    root->addChild(tagged, 0, 7);
    root->addChild(Node::create(), 0, "sportLine");
    EXPECT_EQ(root->getChildByTag(7), tagged);
    EXPECT_EQ(root->getChildByTag(8), nullptr);
    ASSERT_NE(root->getChildByName("sportLine"), nullptr);
    root->removeChildByName("sportLine");
    root->removeChildByName("sportLine");  // absent now: nothing happens
    EXPECT_EQ(root->getChildByName("sportLine"), nullptr);
    root->removeChildByTag(7);
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_EQ(tagged->getParent(), nullptr);
}

TEST_F(NodeTest, AChildHasOneParentAtATime) {
    Node* p1 = Node::create();
    Node* p2 = Node::create();
    Node* c = Node::create();
    p1->addChild(c);
    // A child that already has a parent is refused, not moved: `p1` keeps it and `p2` stays empty.
    p2->addChild(c);
    EXPECT_EQ(c->getParent(), p1);
    EXPECT_EQ(p2->getChildrenCount(), 0u);
}

TEST_F(NodeTest, HooksFollowTheTreeIntoAndOutOfARunningScene) {
    auto* scene = coretest::LoggedScene::create("S", &log);
    director().runWithScene(scene);
    frames(1);
    log.clear();
    auto* kid = coretest::LoggedScene::create("kid", &log);  // any node type logs the same way

    // The scene is already running, so both enter hooks fire inside addChild, with no frame in
    // between.
    scene->addChild(kid);
    EXPECT_TRUE(kid->isRunning());
    EXPECT_EQ(log, (Lines{"kid.enter", "kid.enterDone"}));
    // The child is itself a Scene here, yet getScene must give the root of the tree and not the
    // nearest scene.
    EXPECT_EQ(kid->getScene(), scene);
    log.clear();
    kid->removeFromParent();
    EXPECT_EQ(log, (Lines{"kid.exitStart", "kid.exit", "kid.cleanup"}));
    // Removal runs the exit hooks and the clean-up at once, but the pool still holds a reference.
    // The destruction line can therefore appear only after the drain.
    eng::ReleasePool::instance().drain();
    EXPECT_EQ(log.back(), "kid.destroyed");
}

TEST_F(NodeTest, TransformPlacesTheAnchorAtThePositionThenScalesAndRotatesClockwise) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    Node* n = Node::create();
    parent->addChild(n);
    n->setContentSize(Size(40, 20));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(10, 10);

    struct Case {
        const char* name;
        float scaleX, scaleY, rotation;
        Vec3 rot3d;
        Vec2 local;
        Vec2 world;
    };
    // The anchor is local (20, 10) and lands on 100 + 10, 50 + 10 = (110, 60). Other points are
    // offsets from it. Scaled by 2 and 3, the corner offset (20, 10) becomes (40, 30), hence (150,
    // 90). Turned 90 degrees clockwise, (20, 0) becomes (0, -20), hence (110, 40). A tilt of 60
    // degrees multiplies one axis by cos 60 = 0.5, so 20 shrinks to 10 and 10 to 5.
    const Case cases[] = {
        {"anchor lands on position", 1, 1, 0, {}, {20, 10}, {110, 60}},
        {"corner", 1, 1, 0, {}, {0, 0}, {90, 50}},
        {"scaled about the anchor", 2, 3, 0, {}, {40, 20}, {150, 90}},
        {"90 degrees clockwise", 1, 1, 90, {}, {40, 10}, {110, 40}},
        {"y tilt squeezes x", 1, 1, 0, {0, 60, 0}, {40, 10}, {120, 60}},
        {"x tilt squeezes y", 1, 1, 0, {60, 0, 0}, {20, 20}, {110, 65}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        n->setScale(c.scaleX, c.scaleY);
        // The node is reused for every case, so each one sets its scale and one kind of rotation.
        // The tilt results hold only if setRotation3D also replaces the 90 degrees left by the
        // case before them.
        if (c.rot3d == Vec3())
            n->setRotation(c.rotation);
        else
            n->setRotation3D(c.rot3d);
        Vec2 w = n->convertToWorldSpace(c.local);
        EXPECT_NEAR(w.x, c.world.x, 1e-3f);
        EXPECT_NEAR(w.y, c.world.y, 1e-3f);
        Vec2 back = n->convertToNodeSpace(w);
        // The way back to local coordinates is checked only for the flat cases.
        if (c.rot3d == Vec3()) {
            EXPECT_NEAR(back.x, c.local.x, 1e-3f);
            EXPECT_NEAR(back.y, c.local.y, 1e-3f);
        }
        // Clears the tilt, which a following flat case would otherwise inherit.
        n->setRotation3D(Vec3());
    }
}

TEST_F(NodeTest, BoundingBoxIsTheHullOfTheTransformedContent) {
    Node* n = Node::create();
    n->setContentSize(Size(40, 20));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(100, 100);
    // The box is in the parent's space: centre (100, 100) less half of 40x20 gives the corner (80,
    // 90). After a quarter turn the sides swap, giving 20x40 from (90, 80), compared with a
    // tolerance because the rotation goes through floating point.
    EXPECT_EQ(n->getBoundingBox(), Rect(80, 90, 40, 20));
    n->setRotation(90);
    Rect r = n->getBoundingBox();
    EXPECT_NEAR(r.minX(), 90, 1e-3f);
    EXPECT_NEAR(r.minY(), 80, 1e-3f);
    EXPECT_NEAR(r.size.width, 20, 1e-3f);
    EXPECT_NEAR(r.size.height, 40, 1e-3f);
}

TEST_F(NodeTest, VisitDrawsNegativeZChildrenThenSelfThenTheRestAndSkipsHiddenSubtrees) {
    Lines drawn;
    auto* root = coretest::DrawLogNode::create("root", &drawn);
    // Added first but drawn last, since z decides before the order of addition. "midChild" comes
    // ahead of it because a child's whole subtree is drawn before its next sibling.
    root->addChild(coretest::DrawLogNode::create("front", &drawn), 2);
    root->addChild(coretest::DrawLogNode::create("back", &drawn), -1);
    auto* mid = coretest::DrawLogNode::create("mid", &drawn);
    root->addChild(mid, 0);
    mid->addChild(coretest::DrawLogNode::create("midChild", &drawn), 0);
    auto* hidden = coretest::DrawLogNode::create("hidden", &drawn);
    root->addChild(hidden, 1);
    hidden->addChild(coretest::DrawLogNode::create("hiddenChild", &drawn));
    hidden->setVisible(false);
    coretest::RecordingDevice device;
    root->visit(device, Affine::identity(), 255);
    EXPECT_EQ(drawn, (Lines{"back", "root", "mid", "midChild", "front"}));
}

TEST_F(NodeTest, OpacityCascadesOnlyWhereEnabled) {
    Lines drawn;
    auto* parent = coretest::DrawLogNode::create("p", &drawn);
    auto* kid = coretest::DrawLogNode::create("k", &drawn);
    parent->addChild(kid);
    parent->setOpacity(128);
    kid->setOpacity(128);
    coretest::RecordingDevice device;

    // Without cascading, the parent's 128 does not touch the child, which keeps its own 128.
    parent->visit(device, Affine::identity(), 255);
    EXPECT_EQ(parent->lastOpacity, 128);
    EXPECT_EQ(kid->lastOpacity, 128);
    EXPECT_EQ(kid->getDisplayedOpacity(), 128);

    parent->setCascadeOpacityEnabled(true);
    parent->visit(device, Affine::identity(), 255);
    // The two opacities multiply as fractions of 255: 128 * 128 / 255 = 64.25, stored as 64.
    EXPECT_EQ(kid->lastOpacity, 64);
    EXPECT_EQ(kid->getDisplayedOpacity(), 64);

    parent->setColor({255, 0, 128});
    kid->setColor({100, 200, 255});
    EXPECT_EQ(kid->getDisplayedColor(), (Color3B{100, 200, 255}));
    parent->setCascadeColorEnabled(true);
    // Each channel is multiplied in the same way: 100 * 255 / 255 = 100, 200 * 0 = 0 and 255 * 128
    // / 255 = 128. No visit is needed after the switch for the new colour to show.
    EXPECT_EQ(kid->getDisplayedColor(), (Color3B{100, 0, 128}));

    EXPECT_FALSE(Layer::create()->isCascadeOpacityEnabled());
    EXPECT_FALSE(Scene::create()->isCascadeOpacityEnabled());
}

TEST_F(NodeTest, VisitPassesTheWorldTransformDown) {
    Lines drawn;
    auto* parent = coretest::DrawLogNode::create("p", &drawn);
    auto* kid = coretest::DrawLogNode::create("k", &drawn);
    parent->addChild(kid);
    parent->setPosition(10, 20);
    parent->setScale(2);
    kid->setPosition(5, 5);
    coretest::RecordingDevice device;
    parent->visit(device, Affine::identity(), 255);
    // The child's origin is scaled by its parent before the parent's position is added: 5 * 2 + 10
    // = 20 and 5 * 2 + 20 = 30.
    Vec2 origin = kid->lastTransform.apply(Vec2(0, 0));
    EXPECT_EQ(origin, Vec2(20, 30));
}

// Writes one word for each notification it gets from its node. The list is held by plain pointer
// and must outlive the body.
class FakeBody : public NodeBody {
  public:
    explicit FakeBody(Lines* log) : log_(log) {}
    void onAttach(Node*) override { log_->push_back("attach"); }
    void onDetach() override { log_->push_back("detach"); }
    void onNodeEnter() override { log_->push_back("enter"); }
    void onNodeExit() override { log_->push_back("exit"); }
    void onNodeTransformChanged() override { log_->push_back("moved"); }

  private:
    Lines* log_;
};

TEST_F(NodeTest, PhysicsBodyHearsAttachEnterMovesExitAndDetach) {
    Scene* scene = runFreshScene();
    Node* n = Node::create();
    RefPtr<FakeBody> body(new FakeBody(&log));
    // Gives up the reference from new, so the RefPtr is the test's only hold and the count at the
    // end can be compared with 1.
    body->release();
    // The body is attached before the node is on stage, so "attach" comes alone and "enter" waits
    // for addChild.
    n->setPhysicsBody(body.get());
    EXPECT_EQ(n->getPhysicsBody(), body.get());
    scene->addChild(n);
    n->setPosition(3, 4);
    n->setOpacity(10);  // not a transform change
    n->removeFromParent();
    eng::ReleasePool::instance().drain();
    EXPECT_EQ(log, (Lines{"attach", "enter", "moved", "exit", "detach"}));
    // Only the test's own reference is left, which shows that the node has let go of the body.
    EXPECT_EQ(body->getReferenceCount(), 1);
}

}  // namespace
