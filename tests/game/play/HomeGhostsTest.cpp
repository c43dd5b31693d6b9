// The copies drawn where balls come home, all stepped by one action: frame for frame the same
// scale, opacity and last frame as a ScaleTo and a FadeOut side by side followed by a
// RemoveSelf, whatever the frame times; a copy someone else removes is let go untouched.

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Actions.h"
#include "engine/render/Sprite.h"
#include "game/play/HomeGhosts.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace {

struct FrameTimes {
    const char* name;
    std::vector<float> dts;  // repeated until both copies are gone
};

class HomeGhostsTest : public coretest::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        scene = runFreshScene();
    }

    /// A sprite on the scene at `scale` and `opacity`, as a copy starts.
    eng::Sprite* copyAt(float scale, uint8_t opacity) {
        eng::Sprite* sprite = eng::Sprite::create();
        sprite->setScale(scale);
        sprite->setOpacity(opacity);
        scene->addChild(sprite, 0);
        return sprite;
    }

    eng::Scene* scene = nullptr;
    // Stepped by hand, so the frame times are the test's.
    eng::RefPtr<eng::ActionManager> manager{eng::ActionManager::create()};
};

TEST_F(HomeGhostsTest, MatchesAGrowAndFadeOfActionsFrameForFrame) {
    const FrameTimes cases[] = {
        {"steady 60 Hz", {1.f / 60.f}},
        {"steady 144 Hz", {1.f / 144.f}},
        {"uneven", {0.013f, 0.021f, 0.0049f, 0.033f}},
        {"tenths, whose sum falls a hair short of the end", {0.1f}},
        {"one stall past the end", {0.5f}},
        {"a stall between the fade's end and the growth's", {0.19f, 0.05f, 0.2f}},
    };
    for (const FrameTimes& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto [scale, opacity] : {std::pair{0.3f, uint8_t{255}}, {0.7f, uint8_t{200}}}) {
            eng::RefPtr<eng::Sprite> reference(copyAt(scale, opacity));
            eng::RefPtr<eng::Sprite> copy(copyAt(scale, opacity));
            manager->addAction(
                eng::Sequence::create({eng::Spawn::create({eng::ScaleTo::create(0.3f, 1.2f),
                                                           eng::FadeOut::create(0.2f)}),
                                       eng::RemoveSelf::create()}),
                reference.get(), false);
            eng::RefPtr<HomeGhosts> ghosts(HomeGhosts::create());
            ghosts->add(copy.get());
            manager->addAction(ghosts.get(), scene, false);

            int frame = 0;
            // A bound well past the longest case: 0.3 s at 144 Hz is 44 frames.
            for (; frame < 100 && reference->getParent() != nullptr; ++frame) {
                manager->update(c.dts[static_cast<size_t>(frame) % c.dts.size()]);
                SCOPED_TRACE(frame);
                ASSERT_EQ(copy->getParent() == nullptr, reference->getParent() == nullptr);
                EXPECT_EQ(copy->getScaleX(), reference->getScaleX());
                EXPECT_EQ(copy->getScaleY(), reference->getScaleY());
                EXPECT_EQ(copy->getOpacity(), reference->getOpacity());
            }
            EXPECT_LT(frame, 100);
            EXPECT_EQ(ghosts->size(), 0u);
            EXPECT_EQ(ghosts->getTarget(), nullptr) << "the finished list leaves the manager";
        }
    }
}

TEST_F(HomeGhostsTest, CopiesAddedLaterRunOnTheirOwnClockAndKeepGoing) {
    eng::RefPtr<HomeGhosts> ghosts(HomeGhosts::create());
    eng::RefPtr<eng::Sprite> early(copyAt(0.3f, 255));
    ghosts->add(early.get());
    manager->addAction(ghosts.get(), scene, false);
    for (int i = 0; i < 10; ++i) manager->update(coretest::kFrame);
    eng::RefPtr<eng::Sprite> late(copyAt(0.3f, 255));
    ghosts->add(late.get());

    for (int i = 0; i < 8; ++i) manager->update(coretest::kFrame);
    EXPECT_EQ(early->getParent(), nullptr);
    EXPECT_NE(late->getParent(), nullptr);
    EXPECT_EQ(ghosts->size(), 1u);
    EXPECT_GT(late->getOpacity(), 0);
    EXPECT_LT(late->getOpacity(), 255);
    EXPECT_GT(late->getScale(), 0.3f);
    EXPECT_LT(late->getScale(), 1.2f);

    for (int i = 0; i < 10; ++i) manager->update(coretest::kFrame);
    EXPECT_EQ(late->getParent(), nullptr);
    EXPECT_FLOAT_EQ(late->getScale(), 1.2f);
    EXPECT_TRUE(ghosts->isDone());
}

TEST_F(HomeGhostsTest, ACopyRemovedByOthersIsLetGoAndNeverTouchedAgain) {
    eng::RefPtr<HomeGhosts> ghosts(HomeGhosts::create());
    eng::RefPtr<eng::Sprite> removed(copyAt(0.3f, 255));
    eng::RefPtr<eng::Sprite> kept(copyAt(0.3f, 255));
    ghosts->add(removed.get());
    ghosts->add(kept.get());
    manager->addAction(ghosts.get(), scene, false);
    manager->update(coretest::kFrame);
    const float scaleAtRemoval = removed->getScale();
    removed->removeFromParent();
    // Twice: the second step must not meet the copy that went in the first.
    manager->update(coretest::kFrame);
    manager->update(coretest::kFrame);
    EXPECT_EQ(ghosts->size(), 1u);
    EXPECT_EQ(removed->getScale(), scaleAtRemoval);
    EXPECT_GT(kept->getScale(), scaleAtRemoval);
}

}  // namespace
