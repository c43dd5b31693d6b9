/*
 * Steps actions frame by frame on the nodes of a running scene and checks the values they reach
 * and the frame on which they end. SetUp() gives each test a fresh scene with one node, and
 * frames(n) then moves time on, with sixty frames to a second of action time. Besides timing, the
 * tests cover nodes that are off stage, nodes removed by their own actions, and tagged or
 * zero-length actions.
 */
#include <gtest/gtest.h>

#include <functional>

#include "CoreTestSupport.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Actions.h"

using namespace eng;

namespace {

class ActionTest : public coretest::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        scene = runFreshScene();
        node = Node::create();
        scene->addChild(node);
    }

    Scene* scene = nullptr;
    Node* node = nullptr;
};

TEST_F(ActionTest, ThreeChainedScaleTosEndAfterExactlyThirtySixFrames) {
    node->runAction(Sequence::create(
        {ScaleTo::create(0.2f, 2.f), ScaleTo::create(0.2f, 0.5f), ScaleTo::create(0.2f, 1.5f)}));
    frames(12);
    EXPECT_FLOAT_EQ(node->getScale(), 2.f);
    frames(12);
    EXPECT_FLOAT_EQ(node->getScale(), 0.5f);
    // 0.2 s are 12 frames, so the whole sequence takes 36. Stopping at 35 shows that rounding does
    // not end it early, and the single frame after it that no 37th is needed.
    frames(11);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    EXPECT_LT(node->getScale(), 1.5f);
    frames(1);
    EXPECT_FLOAT_EQ(node->getScale(), 1.5f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

// One row of the table below: `prepare` sets the start value, `make` creates the action only once
// the node is ready, and `read` fetches the value to compare after half the second and at its end.
struct IntervalCase {
    const char* name;
    std::function<FiniteTimeAction*()> make;
    std::function<void(Node*)> prepare;
    std::function<float(Node*)> read;
    float atHalf;
    float atEnd;
};

TEST_F(ActionTest, IntervalActionsInterpolateFromTheStartValueAndLandExactly) {
    // The middle values follow from the start value: MoveTo goes from 20 to 100 and so passes 20 +
    // 80 / 2 = 60. The jump of height 50 is at its top halfway and back at 0 at the end.
    const IntervalCase cases[] = {
        {"MoveTo", [] { return MoveTo::create(1.f, Vec2(100, 40)); },
         [](Node* n) { n->setPosition(20, 0); }, [](Node* n) { return n->getPositionX(); }, 60.f,
         100.f},
        {"ScaleTo xy", [] { return ScaleTo::create(1.f, 1.f, 3.f); }, [](Node*) {},
         [](Node* n) { return n->getScaleY(); }, 2.f, 3.f},
        {"FadeOut", [] { return FadeOut::create(1.f); }, [](Node*) {},
         [](Node* n) { return float(n->getOpacity()); }, 128.f, 0.f},
        {"FadeIn", [] { return FadeIn::create(1.f); }, [](Node* n) { n->setOpacity(0); },
         [](Node* n) { return float(n->getOpacity()); }, 128.f, 255.f},
        {"FadeTo", [] { return FadeTo::create(1.f, 55); }, [](Node* n) { n->setOpacity(155); },
         [](Node* n) { return float(n->getOpacity()); }, 105.f, 55.f},
        {"RotateBy 2-D", [] { return RotateBy::create(1.f, 90.f); },
         [](Node* n) { n->setRotation(10); }, [](Node* n) { return n->getRotation(); }, 55.f,
         100.f},
        {"RotateBy about y", [] { return RotateBy::create(1.f, Vec3(0, 180, 0)); }, [](Node*) {},
         [](Node* n) { return n->getRotation3D().y; }, 90.f, 180.f},
        {"JumpTo x", [] { return JumpTo::create(1.f, Vec2(100, 0), 50, 1); }, [](Node*) {},
         [](Node* n) { return n->getPositionX(); }, 50.f, 100.f},
        {"JumpTo apex", [] { return JumpTo::create(1.f, Vec2(100, 0), 50, 1); }, [](Node*) {},
         [](Node* n) { return n->getPositionY(); }, 50.f, 0.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        scene->addChild(n);
        c.prepare(n);
        n->runAction(c.make());
        frames(30);
        // The wide tolerance is for opacity, whose half, 127.5, is not a whole number. The end
        // value has no such allowance.
        EXPECT_NEAR(c.read(n), c.atHalf, 1.f);
        frames(30);
        EXPECT_FLOAT_EQ(c.read(n), c.atEnd);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    }
}

TEST_F(ActionTest, RepeatForeverCarriesLeftoverTimeAndNeverEnds) {
    node->runAction(RepeatForever::create(RotateBy::create(0.5f, 90.f)));
    // Each round lasts 30 frames, so 60 frames turn the node twice by 90 degrees. After 45 more it
    // is in the middle of its fourth round: 3.5 * 90 = 315. Time lost between rounds would make
    // the angle fall behind.
    frames(60);
    EXPECT_NEAR(node->getRotation(), 180.f, 1e-3f);
    frames(45);
    EXPECT_NEAR(node->getRotation(), 315.f, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);

    int calls = 0;
    Node* other = Node::create();
    scene->addChild(other);
    other->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] { ++calls; })})));
    frames(60);
    EXPECT_EQ(calls, 4);
}

TEST_F(ActionTest, SpawnLastsAsLongAsItsLongestPart) {
    bool after = false;
    node->runAction(Sequence::create(
        {Spawn::create({MoveTo::create(0.25f, Vec2(10, 0)), ScaleTo::create(0.5f, 2.f)}),
         CallFunc::create([&] { after = true; })}));
    // 15 frames are 0.25 s: the move is done, but the sequence has to wait for the scale, which
    // needs 15 more.
    frames(15);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.f);
    EXPECT_FALSE(after);
    frames(15);
    EXPECT_FLOAT_EQ(node->getScale(), 2.f);
    EXPECT_TRUE(after);
}

TEST_F(ActionTest, CallFuncAfterADelayRunsOnTheFrameTheDelayEnds) {
    int frameOfCall = -1;
    int frame = 0;
    node->runAction(Sequence::create(
        {DelayTime::create(0.5f), CallFunc::create([&] { frameOfCall = frame; })}));
    // The callback reads the loop variable itself, so it notes the frame being stepped. The loop
    // runs on past 30 so that a late call shows as a wrong number and not as the -1 of a call that
    // never came.
    for (frame = 1; frame <= 40; ++frame) frames(1);
    EXPECT_EQ(frameOfCall, 30);
}

TEST_F(ActionTest, RemoveSelfAtTheEndFreesTheNodeSafely) {
    bool destroyed = false;
    auto* doomed = coretest::TrackedNode::create(&destroyed);
    scene->addChild(doomed);
    doomed->runAction(Sequence::create({FadeOut::create(0.1f), RemoveSelf::create()}));
    // The fade of 0.1 s takes 6 frames, so the node must still exist after 5 and be gone after the
    // next, on which the removal follows at once.
    frames(5);
    EXPECT_FALSE(destroyed);
    frames(1);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(ActionTest, CallFuncRemovingItsNodeStopsTheRestOfTheSequence) {
    bool destroyed = false;
    bool ranAfter = false;
    auto* doomed = coretest::TrackedNode::create(&destroyed);
    scene->addChild(doomed);
    doomed->runAction(Sequence::create({DelayTime::create(0.1f),
                                        CallFunc::create([doomed] { doomed->removeFromParent(); }),
                                        CallFunc::create([&] { ranAfter = true; })}));
    // A second action on the same node, stepped after the removing one in the same frame.
    doomed->runAction(RepeatForever::create(RotateBy::create(1.f, 90.f)));
    // The node goes away on frame 6, in the middle of stepping its own actions. Neither the rest
    // of the sequence nor the rotation may touch it afterwards.
    frames(10);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(ranAfter);
}

TEST_F(ActionTest, ActionsWaitWhileTheirNodeIsOffStageAndStopOnCleanup) {
    Node* loose = Node::create();
    RefPtr<Node> keep(loose);  // off stage nothing else holds it past the frame
    loose->runAction(MoveTo::create(0.5f, Vec2(50, 0)));
    frames(10);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 0.f);
    scene->addChild(loose);
    // The ten frames off stage moved nothing, so the action starts from its beginning and gets its
    // full 0.5 s here.
    frames(30);
    EXPECT_FLOAT_EQ(loose->getPositionX(), 50.f);

    loose->runAction(MoveTo::create(0.5f, Vec2(0, 0)));
    // Passing false keeps the actions with the node, whereas the plain removeFromParent() further
    // down drops them.
    loose->removeFromParentAndCleanup(false);
    EXPECT_EQ(loose->getNumberOfRunningActions(), 1);
    scene->addChild(loose);
    // `keep` still holds the node after this, which is what makes the check below valid.
    loose->removeFromParent();
    EXPECT_EQ(loose->getNumberOfRunningActions(), 0);
}

TEST_F(ActionTest, TaggedActionsCanBeFoundAndStopped) {
    Action* move = MoveTo::create(1.f, Vec2(60, 0));
    move->setTag(7);
    node->runAction(move);
    node->runAction(ScaleTo::create(1.f, 2.f));
    EXPECT_EQ(node->getActionByTag(7), move);
    EXPECT_EQ(node->getActionByTag(8), nullptr);
    frames(30);
    // Stopping leaves the node where it is, halfway to 60, while the untagged scale runs on to its
    // end.
    node->stopActionByTag(7);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 30.f, 1e-3f);
    EXPECT_FLOAT_EQ(node->getScale(), 2.f);
}

TEST_F(ActionTest, ZeroLengthActionsFinishOnTheirFirstStep) {
    node->runAction(Sequence::create({MoveTo::create(0, Vec2(5, 5)), DelayTime::create(0)}));
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(5, 5));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    int calls = 0;
    // A round without length could repeat without end inside a single frame; the rule is one round
    // a frame, hence three calls in three frames.
    node->runAction(RepeatForever::create(
        static_cast<ActionInterval*>(Sequence::create({CallFunc::create([&] { ++calls; })}))));
    frames(3);
    EXPECT_EQ(calls, 3);
}

}  // namespace
