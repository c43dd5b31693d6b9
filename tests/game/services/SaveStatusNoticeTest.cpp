/*
 * Runs the launched app while its saves fail, hang or work, and checks which notices the player
 * sees and what reaches the disk. Most tests change a value in the store, wait for the write with
 * flush, then step frames, because the notice appears in a frame and not at the write itself.
 * Failures are forced at the path of the store's temporary file. The two tests about going to the
 * background call no flush after the pause, so they see what the pause does by itself.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/TransitionFade.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/ui/MenuItemSprite.h"
#include "game/play/GamePlay.h"
#include "game/screens/MainMenu.h"
#include "game/services/Macros.h"
#include "game/services/SaveStatusNotice.h"
#include "game/services/SavedKeys.h"
#include "tests/engine/platform/HungDisk.h"
#include "tests/engine/platform/ScratchDir.h"
#include "tests/game/screens/ScreenTestSupport.h"
#include "tests/harness/GameHarness.h"

namespace {

namespace fs = std::filesystem;

// Launches the whole app and steps to the main menu, for at most 600 frames, so the notices come
// from the app's own wiring and not from a notice the test builds.
class SaveStatusNoticeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Macros::getInstance()->reset();
        ASSERT_TRUE(game.launchApp());
        ASSERT_TRUE(game.stepUntil(
            [&] { return dynamic_cast<MainMenu*>(game.runningScene()) != nullptr; }, 600));
    }
    void TearDown() override { Macros::getInstance()->reset(); }

    // A directory where the store writes its temporary file makes every write fail.
    void blockSaving() { fs::create_directories(fs::path(game.saveDir()) / "progress.kv.tmp"); }
    // Removing a directory that is not there is no error that throws, so this may be called when
    // saving was never blocked.
    void unblockSaving() { fs::remove(fs::path(game.saveDir()) / "progress.kv.tmp"); }
    // Counts the labels whose whole text matches; a count, unlike a yes or no, also catches a
    // second notice.
    long shown(const char* text) const {
        long n = 0;
        for (const std::string& t : game.labelTexts()) n += t == text ? 1 : 0;
        return n;
    }

    GameHarness game;
};

TEST_F(SaveStatusNoticeTest, SaysOnceWhenSavingStartsFailingAndOnceWhenItWorksAgain) {
    blockSaving();
    game.store().setInteger(SavedKeys::currentCoin, 5);
    // The write runs beside the frames; waiting for it keeps the test exact.
    EXPECT_FALSE(game.store().flush());
    game.step();
    EXPECT_EQ(shown(SaveStatusNotice::kFailingText), 1);
    eng::Label* notice = game.findIf<eng::Label>(
        [](eng::Label* l) { return l->getString() == SaveStatusNotice::kFailingText; });
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getColor(), (eng::Color3B{255, 127, 0})) << "the game's notice style";

    // More failing writes are the same failure: no second notice.
    game.store().setInteger(SavedKeys::currentCoin, 6);
    EXPECT_FALSE(game.store().flush());
    game.step(30);
    EXPECT_EQ(shown(SaveStatusNotice::kFailingText), 1);
    game.stepSeconds(2.1f);
    EXPECT_EQ(shown(SaveStatusNotice::kFailingText), 0) << "a notice goes after 2 s";

    unblockSaving();
    // Another key is changed on purpose: the write it causes must also carry the coin value 6 that
    // failed before.
    game.store().setBool(SavedKeys::showTutorial, true);
    ASSERT_TRUE(game.store().flush());
    game.step(30);
    EXPECT_EQ(shown(SaveStatusNotice::kSavedAgainText), 1);
    EXPECT_EQ(shown(SaveStatusNotice::kFailingText), 0);
    // A second store opened on the same directory reads the file, whereas the game's own store
    // would answer from memory even if nothing had been written.
    eng::KeyValueStore onDisk(game.saveDir());
    EXPECT_EQ(onDisk.getInteger(SavedKeys::currentCoin), 6) << "what failed is saved later";
    EXPECT_TRUE(onDisk.getBool(SavedKeys::showTutorial));
}

TEST_F(SaveStatusNoticeTest, ANoticeDuringAFadeShowsOnTheSceneFadedIntoForItsWholeTime) {
    struct Case {
        const char* when;
        // Frames of the menu's 0.5 s fade to play before saving starts failing.
        int framesIntoFade;
    };
    // Frame 5 falls before the fade's middle and frame 20 after it, so both halves of the fade are
    // covered.
    const Case cases[] = {{"while the menu fades out", 5}, {"while the game fades in", 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        game.show(MainMenu::createScene());
        // The previous pass left saving blocked. It has to succeed once here, or the next failure
        // would count as the same one and bring no new notice.
        unblockSaving();
        ASSERT_TRUE(game.store().flush());
        game.step();
        // The play item is found by the frame name of its normal picture, so the order of the
        // menu's items does not matter.
        auto* play = game.findIf<eng::MenuItemSprite>([](eng::MenuItemSprite* item) {
            auto* normal = dynamic_cast<eng::Sprite*>(item->getNormalImage());
            return normal != nullptr && normal->getSpriteFrameName() == "home_play.png";
        });
        ASSERT_NE(play, nullptr);
        screens_test::press(game, play);
        game.step(c.framesIntoFade);
        auto* fade = dynamic_cast<eng::TransitionFade*>(game.runningScene());
        ASSERT_NE(fade, nullptr) << "the fade is still running";

        ASSERT_TRUE(game.store().flush()) << "no write of the new game's values is under way";
        blockSaving();
        // The values are 10 in the first pass and 25 in the second, so each pass has a new value
        // to write.
        game.store().setInteger(SavedKeys::currentCoin, 5 + c.framesIntoFade);
        EXPECT_FALSE(game.store().flush());
        game.step();
        EXPECT_EQ(shown(SaveStatusNotice::kFailingText), 0) << "nothing lands on the fade itself";
        ASSERT_TRUE(game.stepUntil([&] { return game.all<GamePlay>().size() == 1; }, 60));
        EXPECT_TRUE(game.showsText(SaveStatusNotice::kFailingText)) << "still there after it";
        // Shown from the moment the player can see the game: 2 s from the fade's middle.
        game.stepSeconds(1.5f);
        EXPECT_TRUE(game.showsText(SaveStatusNotice::kFailingText));
        // In the first case about 0.25 s of the notice's 2 s pass before the fade ends. After 1.5
        // s more it is about 1.75 s old and still shows; another 0.6 s makes about 2.35 s, past
        // its time.
        game.stepSeconds(0.6f);
        EXPECT_EQ(shown(SaveStatusNotice::kFailingText), 0) << "and goes after its time";
    }
}

TEST_F(SaveStatusNoticeTest, GoingToTheBackgroundPutsEverySaveOnDisk) {
    for (int coins = 1; coins <= 20; ++coins)
        game.store().setInteger(SavedKeys::currentCoin, coins);
    game.engine().enterBackground();
    // No flush and no frame: the background hook started the write, which ends on its own.
    const std::string file = game.saveDir() + "/progress.kv";
    bool saved = false;
    // Polls for at most 500 * 10 ms, about 5 s. The newline in the searched text makes the value
    // exactly 20, the last of the twenty set, and not just a number that starts with 20.
    for (int i = 0; i < 500 && !saved; ++i) {
        saved = eng::testing::ScratchDir::readFile(file).find("i currentCoin 20\n") !=
                std::string::npos;
        if (!saved)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(saved);
    game.engine().enterForeground();
}

TEST_F(SaveStatusNoticeTest, GoingToTheBackgroundNeverWaitsForADiskThatHangs) {
    game.store().setInteger(SavedKeys::currentCoin, 5);
    // Puts the value 5 on disk first, so that only the write of 6 meets the hanging disk.
    ASSERT_TRUE(game.store().flush());
    const eng::testing::HungDisk disk(game.saveDir() + "/progress.kv.tmp");
    ASSERT_TRUE(disk.planted());
    game.store().setInteger(SavedKeys::currentCoin, 6);
    const auto start = std::chrono::steady_clock::now();
    game.engine().enterBackground();
    // An app's pause must return within moments; the bound is far below any wait for the disk.
    EXPECT_LT(eng::testing::millisecondsSince(start), 500);
    EXPECT_FALSE(game.director().isAnimating());
    game.engine().enterForeground();
    // The new value is still readable from the store although its write was held up.
    EXPECT_EQ(game.store().getInteger(SavedKeys::currentCoin), 6);
}

TEST_F(SaveStatusNoticeTest, SavingThatWorksShowsNothing) {
    game.store().setInteger(SavedKeys::currentCoin, 5);
    ASSERT_TRUE(game.store().flush());
    // Gives a wrong notice 60 frames to appear; a first successful save must not be announced as
    // saving that works again.
    game.step(60);
    EXPECT_EQ(shown(SaveStatusNotice::kFailingText), 0);
    EXPECT_EQ(shown(SaveStatusNotice::kSavedAgainText), 0);
}

}  // namespace
