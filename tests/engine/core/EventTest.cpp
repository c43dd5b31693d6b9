/*
 * Checks which listeners an event reaches, in what order, and what happens when listeners or nodes
 * change while it is being delivered. The fixture starts a scene, tests hang nodes and listeners
 * on it, and the callbacks append lines to a shared log that is compared with the expected
 * sequence. Touch tests send a whole gesture through the dispatcher; custom event tests dispatch
 * by name. Delivery is synchronous, so the log is complete as soon as the dispatch returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerCustom.h"
#include "engine/core/EventListenerTouchOneByOne.h"

using namespace eng;
using Lines = std::vector<std::string>;

namespace {

class EventTest : public coretest::CoreTest {
  protected:
    // The base class has to run first, as it creates the director that the scene is started on.
    // Nodes added later join a scene that has already been entered.
    void SetUp() override {
        CoreTest::SetUp();
        scene = runFreshScene();
    }

    EventDispatcher& dispatcher() { return *director().getEventDispatcher(); }

    /// A touch listener on `node` that logs "<name>.<phase>" and claims when `claim`.
    EventListenerTouchOneByOne* touchLogger(Node* node, const std::string& name, bool claim,
                                            bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The name is copied because the parameter may be a temporary, while the log belongs to
        // the fixture and outlives the test body. The returned value decides whether this listener
        // gets the later phases of the touch.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log.push_back(name + ".began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ".moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ".ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ".cancelled"); };
        // With no node the listener is returned unregistered, so that the caller can add it with a
        // fixed priority.
        if (node)
            dispatcher().addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }

    void send(EventTouch::Phase phase, Touch* touch) {
        EventTouch e(phase, touch);
        dispatcher().dispatchEvent(&e);
    }

    /// Down, move and up of one finger.
    void gesture() {
        // RefPtr takes a reference of its own, so the release gives up the one from new and leaves
        // the pointer as sole owner.
        RefPtr<Touch> t(new Touch(1, Vec2(5, 5)));
        t->release();
        // One Touch object serves the three phases, as a finger's would, so a claim made at the
        // start can be matched later.
        send(EventTouch::Phase::Began, t.get());
        t->moveTo(Vec2(6, 6));
        send(EventTouch::Phase::Moved, t.get());
        send(EventTouch::Phase::Ended, t.get());
    }

    // The parent keeps the node alive. Children with equal z are drawn in the order they were
    // added, so the last one added is on top.
    Node* child(Node* parent, int z = 0) {
        Node* n = Node::create();
        parent->addChild(n, z);
        return n;
    }

    Scene* scene = nullptr;
    Lines log;
};

TEST_F(EventTest, SwallowingListenerHidesTheTouchFromTheOneBelow) {
    Node* below = child(scene);
    Node* above = child(scene);
    touchLogger(below, "below", true, false);
    touchLogger(above, "above", true, true);
    gesture();
    // The lower listener would claim the touch too, but does not even see it begin.
    EXPECT_EQ(log, (Lines{"above.began", "above.moved", "above.ended"}));
}

TEST_F(EventTest, WithoutSwallowingBothClaimButOnlyClaimersGetTheRest) {
    Node* bottom = child(scene);
    Node* middle = child(scene);
    Node* top = child(scene);
    touchLogger(bottom, "bottom", true, false);
    touchLogger(middle, "middle", false, false);
    touchLogger(top, "top", true, false);
    gesture();
    // A phase goes to its listeners from top to bottom before the next phase starts. The middle
    // one declined, so its line appears once.
    EXPECT_EQ(log, (Lines{"top.began", "middle.began", "bottom.began", "top.moved", "bottom.moved",
                          "top.ended", "bottom.ended"}));
}

// Nobody claims the touch, so it is offered to every eligible listener and the log shows the full
// order. Negative fixed priorities come first in rising order, then the scene graph, then 0 and 2.
// Within the scene the order is the reverse of drawing: a child with negative z is drawn before
// its parent, so it hears of the touch after it, which puts behindBehind behind behindParent. The
// hidden node, its child and the node outside the scene are left out.
TEST_F(EventTest, SceneGraphOrderIsTopmostDrawnFirstBetweenTheFixedPriorities) {
    Node* back = child(scene, -1);
    Node* parent = child(scene, 0);
    Node* behindParent = child(parent, -5);
    Node* overParent = child(parent, 1);
    Node* front = child(scene, 3);
    Node* hidden = child(scene, 9);
    hidden->setVisible(false);
    Node* underHidden = child(hidden, 1);
    Node* behindBehind = child(behindParent, -1);
    Node* offStage = Node::create();
    touchLogger(back, "back", false, false);
    touchLogger(parent, "parent", false, false);
    touchLogger(behindParent, "behindParent", false, false);
    touchLogger(overParent, "overParent", false, false);
    touchLogger(front, "front", false, false);
    touchLogger(hidden, "hidden", false, false);
    touchLogger(underHidden, "underHidden", false, false);
    touchLogger(behindBehind, "behindBehind", false, false);
    touchLogger(offStage, "offStage", false, false);
    dispatcher().addEventListenerWithFixedPriority(touchLogger(nullptr, "fixed-1", false, false),
                                                   -1);
    dispatcher().addEventListenerWithFixedPriority(touchLogger(nullptr, "fixed2", false, false), 2);
    dispatcher().addEventListenerWithFixedPriority(touchLogger(nullptr, "fixed0", false, false), 0);
    dispatcher().addEventListenerWithFixedPriority(touchLogger(nullptr, "fixed-9", false, false),
                                                   -9);
    gesture();
    EXPECT_EQ(log, (Lines{"fixed-9.began", "fixed-1.began", "front.began", "overParent.began",
                          "parent.began", "behindParent.began", "behindBehind.began", "back.began",
                          "fixed0.began", "fixed2.began"}));
}

TEST_F(EventTest, PausedOrDisabledListenersAndADisabledDispatcherDeliverNothing) {
    Node* a = child(scene);
    Node* b = child(scene);
    touchLogger(a, "a", true, false);
    auto* lb = touchLogger(b, "b", true, false);
    // Pausing works through the node and disabling through the listener itself; either alone must
    // silence it.
    dispatcher().pauseEventListenersForTarget(a);
    lb->setEnabled(false);
    gesture();
    EXPECT_TRUE(log.empty());

    // Only the first listener comes back, since the second is still disabled. The gesture sent
    // while the dispatcher is off is dropped, not held back: the log ends up with one gesture.
    dispatcher().resumeEventListenersForTarget(a);
    dispatcher().setEnabled(false);
    gesture();
    EXPECT_TRUE(log.empty());
    dispatcher().setEnabled(true);
    gesture();
    EXPECT_EQ(log, (Lines{"a.began", "a.moved", "a.ended"}));
}

TEST_F(EventTest, NodeRemovedByItsOwnTouchHandlerIsFreedSafelyAfterwards) {
    bool destroyed = false;
    auto* button = coretest::TrackedNode::create(&destroyed);
    scene->addChild(button);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [button, &destroyed](Touch*, Event*) {
        button->removeFromParent();
        // Still alive while its handler runs.
        EXPECT_FALSE(destroyed);
        button->setPosition(1, 1);
        return true;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l, button);
    // Keeps the listener alive past the drain, so that its registration can still be asked for.
    RefPtr<EventListener> keepListener(l);
    // The handler claims the touch after removing its own node, so the move and the end are sent
    // when the listener is already gone from the dispatcher.
    gesture();
    // Stands in for the end of a frame: references left in the pool go here, and the node with
    // them.
    eng::ReleasePool::instance().drain();
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(l->isRegistered());
}

TEST_F(EventTest, CustomListenerRemovingItselfDuringDispatchGetsNoFurtherCalls) {
    // Declared ahead of the call because the handler captures the variable itself, which has its
    // value by the time an event is dispatched.
    EventListenerCustom* self = nullptr;
    self = dispatcher().addCustomEventListener("reward_user_main", [&](EventCustom*) {
        log.push_back("self");
        dispatcher().removeEventListener(self);
    });
    dispatcher().addCustomEventListener("reward_user_main",
                                        [&](EventCustom*) { log.push_back("other"); });
    dispatcher().addCustomEventListener("reward_use_skill",
                                        [&](EventCustom*) { log.push_back("skill"); });
    dispatcher().dispatchCustomEvent("reward_user_main");
    dispatcher().dispatchCustomEvent("reward_user_main");
    // The first dispatch reaches both listeners, the second just the remaining one. Removal in the
    // middle must not make the next listener be skipped, and the one under another name stays
    // silent.
    EXPECT_EQ(log, (Lines{"self", "other", "other"}));
    EXPECT_EQ(self->getFixedPriority(), 1);
}

// A listener removed before its turn is not called, and one added during a dispatch waits for the
// next. The second dispatch therefore logs "first" and the "added" from the first round, while the
// one it registers itself stays quiet.
TEST_F(EventTest, ListenersAddedOrRemovedDuringDispatchTakeEffectAsDocumented) {
    EventListenerCustom* later = nullptr;
    dispatcher().addCustomEventListener("e", [&](EventCustom*) {
        log.push_back("first");
        dispatcher().removeEventListener(later);
        dispatcher().addCustomEventListener("e", [&](EventCustom*) { log.push_back("added"); });
    });
    later = dispatcher().addCustomEventListener("e", [&](EventCustom*) { log.push_back("later"); });
    dispatcher().dispatchCustomEvent("e");
    EXPECT_EQ(log, (Lines{"first"}));
    log.clear();
    // A name without listeners is accepted and changes nothing for the others.
    dispatcher().removeCustomEventListeners("nothing");
    dispatcher().dispatchCustomEvent("e");
    EXPECT_EQ(log, (Lines{"first", "added"}));
    dispatcher().removeCustomEventListeners("e");
    log.clear();
    dispatcher().dispatchCustomEvent("e");
    EXPECT_TRUE(log.empty());
}

TEST_F(EventTest, CustomEventsCarryUserDataAndCanStopPropagation) {
    int payload = 42;
    dispatcher().addCustomEventListener("e", [&](EventCustom* e) {
        // The data travels as an untyped pointer, so the cast has to match what the sender passed,
        // and the value must live until the dispatch returns.
        log.push_back(std::to_string(*static_cast<int*>(e->getUserData())));
        e->stopPropagation();
    });
    dispatcher().addCustomEventListener("e", [&](EventCustom*) { log.push_back("second"); });
    dispatcher().dispatchCustomEvent("e", &payload);
    EXPECT_EQ(log, (Lines{"42"}));
}

TEST_F(EventTest, CleanupAndDestructionDropTheNodesListeners) {
    Node* n = child(scene);
    auto* l = touchLogger(n, "n", true, false);
    // Without this reference the listener might be freed along with its registration, before it is
    // checked.
    RefPtr<EventListener> keep(l);
    n->removeFromParent();
    // Checked without a pool drain: leaving the parent drops the registration at once, not when
    // the node is freed.
    EXPECT_FALSE(l->isRegistered());
    gesture();
    EXPECT_TRUE(log.empty());
}

TEST_F(EventTest, RemovingForATargetDropsOnlyTheListenersOfItOrItsSubtree) {
    Node* parent = child(scene);
    Node* inside = child(parent);
    Node* beside = child(scene);
    auto* own = touchLogger(inside, "inside", true, false);
    auto* other = touchLogger(beside, "beside", true, false);

    // The parent has no listener of its own: asking for it alone leaves everyone in place.
    dispatcher().removeEventListenersForTarget(parent);
    EXPECT_TRUE(own->isRegistered());
    gesture();
    EXPECT_EQ(log, (Lines{"beside.began", "inside.began", "beside.moved", "inside.moved",
                          "beside.ended", "inside.ended"}));

    log.clear();
    // The flag extends the removal to descendants, which takes the inner listener and leaves the
    // sibling's alone.
    dispatcher().removeEventListenersForTarget(parent, true);
    EXPECT_FALSE(own->isRegistered());
    EXPECT_TRUE(other->isRegistered());
    gesture();
    EXPECT_EQ(log, (Lines{"beside.began", "beside.moved", "beside.ended"}));
}

}  // namespace
