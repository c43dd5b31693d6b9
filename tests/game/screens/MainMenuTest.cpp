/*
 * Shows the main menu in a headless game and checks its buttons, its pulsing play button and the
 * blocks that fall behind it. Time passes only as the tests step frames or advance the recorded
 * audio, and one test scripts the random numbers, so positions and batches can be predicted. The
 * sound flag in Macros is shared state: the fixture starts each test with it on, and tests change
 * it either directly before the menu is built or through the sound button. Scene changes are
 * judged by the running scene and the stack depth.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/headless/RecordingAudioBackend.h"
#include "engine/core/Director.h"
#include "engine/core/TransitionFade.h"
#include "engine/render/Sprite.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/play/GamePlay.h"
#include "game/screens/MainMenu.h"
#include "game/services/Macros.h"
#include "game/shop/ShopMain.h"
#include "tests/game/screens/ScreenTestSupport.h"
#include "tests/harness/GameHarness.h"

using screens_test::countOf;
using screens_test::press;

namespace {

// Loading has just finished.
class MainMenuTest : public screens_test::ScreenTest {
  protected:
    void showMenu() { game.show(MainMenu::createScene()); }
    // Looks items up by their order in the scene, so the three helpers below depend on the menu
    // keeping the order play, sound, shop.
    eng::MenuItemSprite* item(size_t i) { return game.all<eng::MenuItemSprite>().at(i); }
    eng::MenuItemSprite* playButton() { return item(0); }
    eng::MenuItemSprite* soundButton() { return item(1); }
    eng::MenuItemSprite* shopButton() { return item(2); }
    // The cast is unchecked, so the picture passed in must really be a sprite.
    std::string frameOf(eng::Node* picture) {
        return static_cast<eng::Sprite*>(picture)->getSpriteFrameName();
    }
    // The decorative blocks now in the scene, in drawing order.
    std::vector<std::string> blockFrames() {
        std::vector<std::string> out;
        for (eng::Sprite* sprite : game.all<eng::Sprite>()) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // test for the prefix.
            if (sprite->getSpriteFrameName().rfind("block_", 0) == 0) {
                out.push_back(sprite->getSpriteFrameName());
            }
        }
        return out;
    }
    eng::RecordingAudioBackend& recording() { return *game.engine().recordedAudio(); }
};

TEST_F(MainMenuTest, SoundButtonSwitchesEffectsMusicAndPicture) {
    showMenu();
    ASSERT_TRUE(game.musicPlaying());
    EXPECT_EQ(frameOf(soundButton()->getNormalImage()), "sound_on.png");
    // Moves the track away from its beginning, so that resuming and starting again give different
    // positions below.
    recording().advance(2.0);
    const double pausedAt = recording().musicPosition();

    press(game, soundButton());
    EXPECT_FALSE(Macros::getInstance()->soundOn);
    EXPECT_EQ(countOf(game.soundsPlayed(), "audio/click2.mp3"), 1);
    EXPECT_EQ(frameOf(soundButton()->getNormalImage()), "sound_off.png");
    EXPECT_EQ(frameOf(soundButton()->getSelectedImage()), "sound_off.png");
    EXPECT_FALSE(game.musicPlaying());
    EXPECT_FLOAT_EQ(game.engine().audio().getEffectsVolume(), 0.f);
    // Time goes by while the music is paused; if the track ran on silently, the last check would
    // find it about five seconds too far.
    recording().advance(5.0);

    const auto tracksBefore = game.musicPlayed().size();
    press(game, soundButton());
    EXPECT_TRUE(Macros::getInstance()->soundOn);
    // No click when switching on.
    EXPECT_EQ(countOf(game.soundsPlayed(), "audio/click2.mp3"), 1);
    EXPECT_EQ(frameOf(soundButton()->getNormalImage()), "sound_on.png");
    EXPECT_EQ(frameOf(soundButton()->getSelectedImage()), "sound_on.png");
    EXPECT_TRUE(game.musicPlaying());
    EXPECT_FLOAT_EQ(game.engine().audio().getEffectsVolume(), 1.f);
    // Resumed where it paused, not started again.
    EXPECT_EQ(game.musicPlayed().size(), tracksBefore);
    EXPECT_NEAR(recording().musicPosition(), pausedAt, 0.05);
}

TEST_F(MainMenuTest, MenuBuiltWithSoundOffShowsTheOffPictureAndPlaysNoMusic) {
    // The flag is set before the menu is built because the first picture and the start of the
    // music are what is tested here.
    Macros::getInstance()->soundOn = false;
    showMenu();
    EXPECT_EQ(frameOf(soundButton()->getNormalImage()), "sound_off.png");
    EXPECT_FALSE(game.musicPlaying());
    EXPECT_TRUE(game.musicPlayed().empty());
}

class MainMenuPlay : public MainMenuTest, public ::testing::WithParamInterface<bool> {};

// Runs once with sound off and once with it on; the click and the music follow the flag, while the
// scene change must be the same in both runs.
TEST_P(MainMenuPlay, PlayFadesToANewGameClickingOnlyWithSoundOn) {
    const bool soundOn = GetParam();
    Macros::getInstance()->soundOn = soundOn;
    showMenu();

    press(game, playButton());
    EXPECT_EQ(countOf(game.soundsPlayed(), "audio/click3.mp3"), soundOn ? 1 : 0);
    EXPECT_NE(dynamic_cast<eng::TransitionFade*>(game.runningScene()), nullptr);
    // Long enough for the fade to end, after which the new game is found alone on a stack of depth
    // 1.
    game.stepSeconds(0.6f);
    EXPECT_EQ(game.all<GamePlay>().size(), 1u);
    EXPECT_EQ(game.director().getSceneStackSize(), 1u);
    EXPECT_EQ(game.musicPlaying(), soundOn);
}

INSTANTIATE_TEST_SUITE_P(Sound, MainMenuPlay, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

TEST_F(MainMenuTest, ShopButtonClicksEvenWithSoundOffAndPushesTheShop) {
    showMenu();
    // The fixture starts with sound on, so this one press turns it off.
    press(game, soundButton());
    press(game, shopButton());
    game.step();
    EXPECT_EQ(countOf(game.soundsPlayed(), "audio/click3.mp3"), 1);
    EXPECT_EQ(game.all<ShopMain>().size(), 1u);
    // The menu stays on the stack beneath the shop, unlike with the play button, which leaves a
    // depth of 1.
    EXPECT_EQ(game.director().getSceneStackSize(), 2u);
}

TEST_F(MainMenuTest, PlayButtonPulsesBetweenHalfAndSixTenthsWithThePressedPictureLower) {
    showMenu();
    eng::MenuItemSprite* play = playButton();
    EXPECT_EQ(play->getSelectedImage()->getPositionY(), play->getNormalImage()->getPositionY() - 2);
    // Both start values lie outside the expected range of 0.5 to 0.6, on the far side, so the
    // first frame replaces them.
    float lowest = 1.f;
    float highest = 0.f;
    for (int frame = 0; frame < 6 * 60; ++frame) {
        game.step();
        lowest = std::min(lowest, play->getScale());
        highest = std::max(highest, play->getScale());
    }
    EXPECT_NEAR(lowest, 0.5f, 0.01f);
    EXPECT_NEAR(highest, 0.6f, 0.01f);
}

TEST_F(MainMenuTest, BlocksComeInBatchesAndANewBatchWaitsForTheSlowestBlock) {
    // Batch of r % 3 + 2 = 3 blocks: frames k % 7 + 1, then fall times d % 40 + 10 s.
    // Then a second batch of 2 blocks.
    game.scriptRandom({1, 0, 1, 13, 40, 0, 5, 3, 3, 4, 0, 0});
    showMenu();
    EXPECT_EQ(blockFrames(),
              (std::vector<std::string>{"block_1.png", "block_2.png", "block_7.png"}));
    const eng::Size visible = game.director().getVisibleSize();
    const auto blocks = game.findIf<eng::Sprite>(
        [](eng::Sprite* s) { return s->getSpriteFrameName() == "block_1.png"; });
    ASSERT_NE(blocks, nullptr);
    const eng::Size size = blocks->getContentSize();
    // The block stands against the right edge by its unscaled width, although it is drawn at 1.5
    // times that size.
    EXPECT_FLOAT_EQ(blocks->getPositionX(), visible.width - size.width / 2);
    // One frame of falling has passed already.
    EXPECT_NEAR(blocks->getPositionY(), visible.height + size.height, 2.0f);
    EXPECT_FLOAT_EQ(blocks->getScale(), 1.5f);
    EXPECT_EQ(blocks->getOpacity(), 100);
    EXPECT_EQ(blocks->getLocalZOrder(), -10);

    // Both 10 s blocks are gone after the same housekeeping call; the 15 s one is still falling,
    // so no new batch yet.
    game.stepSeconds(11.0f);
    EXPECT_EQ(blockFrames(), std::vector<std::string>{"block_7.png"});
    game.stepSeconds(3.0f);
    EXPECT_EQ(blockFrames(), std::vector<std::string>{"block_7.png"});

    // Now 11 + 3 + 2 = 16 s have passed, so the 15 s block has landed and the second scripted
    // batch can appear.
    game.stepSeconds(2.0f);
    EXPECT_EQ(blockFrames(), (std::vector<std::string>{"block_4.png", "block_5.png"}));
}

TEST_F(MainMenuTest, CoveredMenuStandsStillAndCarriesOnWhenUncovered) {
    showMenu();
    press(game, soundButton());  // sound off
    game.stepSeconds(1.0f);
    // Takes the root to search because the menu is no longer the running scene once it is covered.
    const auto blockPositions = [&](eng::Node* root) {
        std::vector<eng::Vec2> out;
        for (eng::Sprite* sprite : game.all<eng::Sprite>(root)) {
            if (sprite->getSpriteFrameName().rfind("block_", 0) == 0) {
                out.push_back(sprite->getPosition());
            }
        }
        return out;
    };
    MainMenu* menu = dynamic_cast<MainMenu*>(game.runningScene());
    // The buttons are fetched now, while the menu is running, since looking them up by index later
    // would search the covering scene.
    eng::MenuItemSprite* play = playButton();
    eng::MenuItemSprite* sound = soundButton();
    // Together with the positions taken after the next half second, this gives the distance each
    // block falls in 0.5 s, the measure for its speed after the return.
    const std::vector<eng::Vec2> earlier = blockPositions(menu);
    game.stepSeconds(0.5f);

    // Any scene pushed over the menu, as the shop will be.
    game.director().pushScene(eng::Scene::create());
    const std::vector<eng::Vec2> before = blockPositions(menu);
    game.step();
    ASSERT_FALSE(before.empty());
    const float pulse = play->getScale();
    // The frame that shows the covering scene may still move the blocks once.
    const std::vector<eng::Vec2> covered = blockPositions(menu);
    ASSERT_EQ(covered.size(), before.size());
    game.stepSeconds(4.0f);
    EXPECT_EQ(blockPositions(menu), covered);
    EXPECT_FLOAT_EQ(play->getScale(), pulse);

    game.director().popScene();
    game.step();
    ASSERT_EQ(game.runningScene(), menu);
    EXPECT_EQ(frameOf(sound->getNormalImage()), "sound_off.png");
    EXPECT_FALSE(game.musicPlaying());
    // Only the start when the menu first showed with sound on.
    EXPECT_EQ(countOf(game.musicPlayed(), "audio/game_bgm.mp3"), 1);

    game.stepSeconds(0.5f);
    const std::vector<eng::Vec2> after = blockPositions(menu);
    ASSERT_EQ(after.size(), before.size());
    // Each block falls on at its own speed from where it stood, as in the half second before.
    for (size_t i = 0; i < after.size(); ++i) {
        // The y axis points up, so a falling block has the larger y earlier and the difference is
        // positive.
        const float fallBefore = earlier[i].y - before[i].y;
        EXPECT_GT(fallBefore, 0.f) << "block " << i;
        // Half a second is 30 frames, so a tenth of the fall allows for about three frames of
        // difference around the push and the pop.
        EXPECT_NEAR(before[i].y - after[i].y, fallBefore, fallBefore / 10) << "block " << i;
    }
    EXPECT_NE(play->getScale(), pulse);
}

}  // namespace
