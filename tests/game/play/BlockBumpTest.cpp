// A block's bump in one action: frame for frame the scale three ScaleTos in a sequence gave, also
// when hits come faster than the bump plays and several run on one block, and a destroyed block
// leaves its parent in the same frame a RemoveSelf after them took it.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Actions.h"
#include "game/play/BlockBump.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace {

// Builds a fresh sequence on each call, because overlapping hits each need an action of their own.
// The three parts of 0.02 s make a bump of 0.06 s.
eng::FiniteTimeAction* threeScaleTos() {
    return eng::Sequence::create({eng::ScaleTo::create(0.02f, 1.05f),
                                  eng::ScaleTo::create(0.02f, 0.9f),
                                  eng::ScaleTo::create(0.02f, 1.0f)});
}

struct Timing {
    const char* name;
    // Frame n takes entry n modulo the size: with three entries, frame 4 uses the second one.
    std::vector<float> dts;      // repeated
    // Frame 0 means a hit before the first update. At 60 Hz a bump spans about 3.6 frames, so hits
    // at 0, 1, 2 and 3 overlap.
    std::vector<int> hitFrames;  // frames before which the block is hit again
};

class BlockBumpTest : public coretest::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        scene = runFreshScene();
    }
    eng::Node* blockAt(float scale) {
        eng::Node* node = eng::Node::create();
        node->setScale(scale);
        scene->addChild(node);
        return node;
    }

    eng::Scene* scene = nullptr;
    eng::RefPtr<eng::ActionManager> manager{eng::ActionManager::create()};
};

TEST_F(BlockBumpTest, MatchesThreeScaleTosInASequenceFrameForFrame) {
    const Timing cases[] = {
        {"one hit at 60 Hz", {1.f / 60.f}, {0}},
        {"one hit at 144 Hz", {1.f / 144.f}, {0}},
        {"a stall over two parts", {0.045f, 0.01f}, {0}},
        {"a stall over the whole bump", {0.5f}, {0}},
        {"hits every frame, overlapping", {1.f / 60.f}, {0, 1, 2, 3}},
        {"uneven frames and hits", {0.013f, 0.021f, 0.0049f}, {0, 2, 3, 7}},
    };
    for (const Timing& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool removeAtEnd : {false, true}) {
            SCOPED_TRACE(removeAtEnd ? "destroyed" : "worn");
            // Held by reference, since a destroyed block leaves its parent while the loop still
            // reads its scale and parent.
            eng::RefPtr<eng::Node> reference(blockAt(0.8f));
            eng::RefPtr<eng::Node> block(blockAt(0.8f));
            for (int frame = 0; frame < 60; ++frame) {
                for (int hit : c.hitFrames) {
                    // Checking the block alone is enough: the assertion below has already stopped
                    // the test if the two left their parents in different frames.
                    if (hit != frame || block->getParent() == nullptr)
                        continue;
                    manager->addAction(
                        removeAtEnd
                            ? eng::Sequence::create({threeScaleTos(), eng::RemoveSelf::create()})
                            : threeScaleTos(),
                        reference.get(), false);
                    manager->addAction(BlockBump::create(removeAtEnd), block.get(), false);
                }
                manager->update(c.dts[static_cast<size_t>(frame) % c.dts.size()]);
                SCOPED_TRACE(frame);
                ASSERT_EQ(block->getParent() == nullptr, reference->getParent() == nullptr);
                // Compared exactly, not within a tolerance, as the two must agree bit for bit.
                EXPECT_EQ(block->getScaleX(), reference->getScaleX());
                EXPECT_EQ(block->getScaleY(), reference->getScaleY());
                // Equal counts show that each bump also ends in the same frame as its sequence.
                EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(block.get()),
                          manager->getNumberOfRunningActionsInTarget(reference.get()));
            }
            // Even at 144 Hz, 60 frames last about 0.42 s, so every bump has ended by here.
            EXPECT_EQ(block->getParent() == nullptr, removeAtEnd);
            if (!removeAtEnd) {
                EXPECT_EQ(block->getScale(), 1.f);
            }
        }
    }
}

}  // namespace
