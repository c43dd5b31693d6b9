// The skin tab: the cards' pictures from the saved progress, buying with coins, equipping and
// taking a skin off.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/render/Label.h"
#include "game/services/SavedKeys.h"
#include "tests/game/shop/ShopTestSupport.h"

namespace {

using shop_test::frameOf;
using shop_test::kNotEnough;
using shop_test::ShopTest;

// The tests expect one play of this sound per card tap, whatever the tap leads to, so its count
// shows how many taps reached a card.
constexpr const char* kSelect = "audio/select.mp3";

std::string notOwned(int n) {
    return "card_" + std::to_string(n) + ".png";
}
// The suffix tells the state the card is in, not what a tap would do: `_unequip` is the picture of
// a skin that is owned but not worn, and `_equip` that of the skin being worn.
std::string owned(int n) {
    return "card_" + std::to_string(n) + "_unequip.png";
}
std::string equipped(int n) {
    return "card_" + std::to_string(n) + "_equip.png";
}

// Fixture that writes progress straight into the saved keys. Ownership and the equipped tag must
// be set before openFromMenu, because the cards take their pictures from the keys when the shop
// opens. The coin balance may also change afterwards, since it is read at the tap.
class SkinCardsTest : public ShopTest {
  protected:
    void own(int n) { game.store().setBool(SavedKeys::monsterOwned(n), true); }
    void setCoins(int coins) { game.store().setInteger(SavedKeys::currentCoin, coins); }
    // Takes the saved tag, not the skin number: the tag is 10 plus the number, so 13 means skin 3.
    // The value 0 means that no skin is worn.
    void equip(int tag) { game.store().setInteger(SavedKeys::monsterCurrent, tag); }
    // Skin n is at index n - 1, so a list with only its first and last entries true means skins 1
    // and 6.
    std::vector<bool> ownedKeys() {
        std::vector<bool> out;
        for (int n = 1; n <= 6; ++n) out.push_back(game.savedBool(SavedKeys::monsterOwned(n)));
        return out;
    }
    /// Lets a card's turn finish so it can be tapped squarely again.
    void letTurnsEnd() { game.stepSeconds(0.3f); }
};

TEST_F(SkinCardsTest, FreshInstallShowsEveryCardUnownedAndEveryTapOnlyNotices) {
    openFromMenu();
    EXPECT_EQ(cardFrames(), (std::vector<std::string>{"card_1.png", "card_2.png", "card_3.png",
                                                      "card_4.png", "card_5.png", "card_6.png"}));

    for (int n = 1; n <= 6; ++n) tapCard(n);

    EXPECT_EQ(timesPlayed(kSelect), 6);
    // Six notices at once also shows that a new notice does not replace the one before it.
    EXPECT_EQ(shown(kNotEnough), 6);
    auto* notice =
        game.findIf<eng::Label>([](eng::Label* l) { return l->getString() == kNotEnough; });
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getPosition(),
              eng::Vec2(items()->visibleSize.width / 2, items()->visibleSize.height / 2));
    EXPECT_EQ(notice->getParent(), items());
    EXPECT_EQ(game.savedInt(SavedKeys::currentCoin), 0);
    EXPECT_EQ(ownedKeys(), std::vector<bool>(6, false));
    EXPECT_EQ(cardFrames()[0], "card_1.png");
}

TEST_F(SkinCardsTest, NoticesOfQuickTapsEachLeaveTwoSecondsAfterTheirOwnTap) {
    openFromMenu();
    tapCard(4);
    game.stepSeconds(1.0f);
    tapCard(4);
    EXPECT_EQ(shown(kNotEnough), 2);

    // The first tap is now two seconds old and the second only one, so one notice is left. The
    // last wait is 1.05 s, 63 frames rather than 60, to leave a little room for the frame on which
    // the second notice goes.
    game.stepSeconds(1.0f);
    EXPECT_EQ(shown(kNotEnough), 1);
    game.stepSeconds(1.05f);
    EXPECT_EQ(shown(kNotEnough), 0);
}

TEST_F(SkinCardsTest, PicturesAtOpeningFollowOwnershipAndTheEquippedSkin) {
    own(2);
    own(3);
    own(5);
    equip(13);
    openFromMenu();

    EXPECT_EQ(cardFrames(), (std::vector<std::string>{notOwned(1), owned(2), equipped(3),
                                                      notOwned(4), owned(5), notOwned(6)}));
    // A card shows the same frame pressed, drawn slightly larger until its pictures change.
    for (int n = 1; n <= 6; ++n) {
        // Skin numbers start at 1 and the list at 0, hence n - 1.
        EXPECT_EQ(frameOf(card(n)->getSelectedImage()), cardFrames()[n - 1]) << n;
        EXPECT_FLOAT_EQ(card(n)->getSelectedImage()->getScale(), 1.05f) << n;
    }
}

TEST_F(SkinCardsTest, EquippedTagOfAnUnownedSkinShowsItUnowned) {
    // Tag 14 names skin 4, but its owned key is not set, and ownership decides the picture before
    // the tag does.
    equip(14);
    openFromMenu();
    EXPECT_EQ(cardFrames()[3], notOwned(4));
}

TEST_F(SkinCardsTest, CardsFormTwoRowsOfThreeBelowTheTabs) {
    openFromMenu();
    const eng::Size size = card(1)->getContentSize();
    const float H = items()->visibleSize.height;
    // Positions are card centres. The upper edge of the top row lies 50 points above mid-height,
    // so its centre is half a card lower, and the second row follows one card height and a 20
    // point gap further down.
    const float top = H / 2 + 50 - size.height / 2;
    const float bottom = top - size.height - 20;
    for (int column = 0; column < 3; ++column) {
        // Columns start 10 points from the left edge and have 10 points between them. For a width
        // w the third card ends at 3w + 30, so a card 93 points wide ends at 309.
        const float x = size.width / 2 + 10 + column * (size.width + 10);
        EXPECT_EQ(card(column + 1)->getPosition(), eng::Vec2(x, top)) << column;
        EXPECT_EQ(card(column + 4)->getPosition(), eng::Vec2(x, bottom)) << column;
    }
    // The third column still fits on the 320-point-wide screen.
    EXPECT_LE(card(3)->getPositionX() + size.width / 2, items()->visibleSize.width);
}

struct PriceCase {
    int skin;
    int price;
};

// GoogleTest finds this through the type's namespace, so it has to stay beside PriceCase. Failures
// then name the skin and price instead of dumping bytes.
void PrintTo(const PriceCase& c, std::ostream* os) {
    *os << "skin " << c.skin << " at " << c.price;
}

class SkinPrice : public SkinCardsTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(SkinPrice, ExactPriceBuysWithoutEquippingOneCoinLessOnlyNotices) {
    const auto [skin, price] = GetParam();
    // One coin short is the closest a balance can come to the price and still be refused, so this
    // checks the comparison at its edge: 29 coins must not buy the skin that costs 30.
    setCoins(price - 1);
    openFromMenu();
    tapCard(skin);
    EXPECT_EQ(shown(kNotEnough), 1);
    EXPECT_EQ(game.savedInt(SavedKeys::currentCoin), price - 1);
    EXPECT_FALSE(game.savedBool(SavedKeys::monsterOwned(skin)));
    EXPECT_EQ(frameOf(card(skin)->getNormalImage()), notOwned(skin));

    // The balance the card reads is the saved one at the moment of the tap.
    setCoins(price);
    tapCard(skin);
    // Still the one notice of the first tap: the purchase adds none of its own.
    EXPECT_EQ(shown(kNotEnough), 1);
    EXPECT_EQ(game.savedInt(SavedKeys::currentCoin), 0);
    EXPECT_TRUE(game.savedBool(SavedKeys::monsterOwned(skin)));
    EXPECT_EQ(game.savedInt(SavedKeys::monsterCurrent), 0);
    EXPECT_EQ(frameOf(card(skin)->getNormalImage()), owned(skin));
    EXPECT_EQ(frameOf(card(skin)->getSelectedImage()), owned(skin));
    // The pressed picture started at scale 1.05. Once the card changes its pictures, it is drawn
    // at plain size.
    EXPECT_FLOAT_EQ(card(skin)->getSelectedImage()->getScale(), 1.0f);
    // Buying plays no turn.
    EXPECT_EQ(card(skin)->getRotation3D(), eng::Vec3(0, 0, 0));
    // Six frames are enough to catch a turn, because an equipping card is past 90 degrees by then.
    game.step(6);
    EXPECT_EQ(card(skin)->getRotation3D(), eng::Vec3(0, 0, 0));
    EXPECT_EQ(timesPlayed(kSelect), 2);
}

INSTANTIATE_TEST_SUITE_P(EverySkin, SkinPrice,
                         ::testing::Values(PriceCase{1, 30}, PriceCase{2, 90}, PriceCase{3, 200},
                                           PriceCase{4, 300}, PriceCase{5, 500},
                                           PriceCase{6, 900}));

TEST_F(SkinCardsTest, BuyingLeavesTheRestOfTheBalance) {
    setCoins(1000);
    openFromMenu();
    tapCard(6);
    tapCard(1);
    // Leaves 70 coins, so each purchase takes its own price off what the one before left.
    EXPECT_EQ(game.savedInt(SavedKeys::currentCoin), 1000 - 900 - 30);
    EXPECT_EQ(ownedKeys(), (std::vector<bool>{true, false, false, false, false, true}));
}

TEST_F(SkinCardsTest, EquippingAnOwnedCardTurnsItAndReleasesTheEquippedOneAtOnce) {
    own(1);
    own(3);
    equip(13);
    // Seven coins are below the cheapest price, and the balance must stay at 7: equipping an owned
    // skin costs nothing.
    setCoins(7);
    openFromMenu();

    tapCard(1);
    EXPECT_EQ(game.savedInt(SavedKeys::monsterCurrent), 11);
    EXPECT_EQ(frameOf(card(1)->getNormalImage()), equipped(1));
    EXPECT_EQ(frameOf(card(1)->getSelectedImage()), equipped(1));
    EXPECT_EQ(frameOf(card(3)->getNormalImage()), owned(3));
    EXPECT_EQ(frameOf(card(3)->getSelectedImage()), owned(3));
    EXPECT_EQ(game.savedInt(SavedKeys::currentCoin), 7);

    // Card 1 turns about its vertical axis; card 3 does not move.
    game.step(6);
    const eng::Vec3 midTurn = card(1)->getRotation3D();
    // The wide range around the half turn leaves room for easing and for a frame spent in the tap
    // itself.
    EXPECT_GT(midTurn.y, 90.f);
    EXPECT_LT(midTurn.y, 270.f);
    EXPECT_EQ(midTurn.x, 0.f);
    EXPECT_EQ(card(3)->getRotation3D(), eng::Vec3(0, 0, 0));
    // With the six frames before, this makes 18, or 0.3 s, the same time that letTurnsEnd waits.
    game.step(12);
    EXPECT_FLOAT_EQ(card(1)->getRotation3D().y, 360.f);
    EXPECT_EQ(timesPlayed(kSelect), 1);
}

TEST_F(SkinCardsTest, TappingTheEquippedCardTakesTheSkinOff) {
    own(2);
    equip(12);
    openFromMenu();

    tapCard(2);
    EXPECT_EQ(game.savedInt(SavedKeys::monsterCurrent), 0);
    EXPECT_TRUE(game.savedBool(SavedKeys::monsterOwned(2)));
    EXPECT_EQ(frameOf(card(2)->getNormalImage()), owned(2));
    game.step(6);
    EXPECT_NE(card(2)->getRotation3D().y, 0.f);
    letTurnsEnd();

    // And on again: owned cards go back and forth with each tap.
    tapCard(2);
    EXPECT_EQ(game.savedInt(SavedKeys::monsterCurrent), 12);
    EXPECT_EQ(frameOf(card(2)->getNormalImage()), equipped(2));
}

TEST_F(SkinCardsTest, AtMostOneCardShowsEquippedThroughASeriesOfTaps) {
    for (int n = 1; n <= 6; ++n) own(n);
    openFromMenu();
    // The second tap on 6 takes that skin off, so the series also passes through a state with tag
    // 0 and no card shown as equipped. The last tap, on 5, leaves tag 15.
    const int taps[] = {4, 1, 6, 6, 2, 5};
    for (int n : taps) {
        tapCard(n);
        letTurnsEnd();
        const int current = game.savedInt(SavedKeys::monsterCurrent);
        for (int m = 1; m <= 6; ++m) {
            const std::string expected = current == 10 + m ? equipped(m) : owned(m);
            EXPECT_EQ(frameOf(card(m)->getNormalImage()), expected)
                << "card " << m << " after tapping " << n;
        }
    }
    EXPECT_EQ(game.savedInt(SavedKeys::monsterCurrent), 15);
}

TEST_F(SkinCardsTest, UpdateItemStateIgnoresTagsThatNameNoSkin) {
    own(3);
    equip(13);
    openFromMenu();
    const std::vector<std::string> before = cardFrames();
    // Skins use the tags 11 to 16, so 10 and 17 lie just outside either end.
    for (int tag : {0, 10, 17, -1}) items()->updateItemState(tag);
    EXPECT_EQ(cardFrames(), before);

    // For a tag that does name a skin, the call releases its card: card 3 goes from equipped to
    // owned.
    items()->updateItemState(13);
    EXPECT_EQ(cardFrames()[2], owned(3));
}

TEST_F(SkinCardsTest, ASenderWithoutASkinTagOnlyClicks) {
    setCoins(1000);
    openFromMenu();
    eng::MenuItemSprite* stranger = card(1);
    // Tag 7 is outside 11 to 16. The 1000 coins would pay for any one skin, so a lack of money
    // cannot be why nothing is bought.
    stranger->setTag(7);
    tapCard(1);
    EXPECT_EQ(timesPlayed(kSelect), 1);
    EXPECT_EQ(game.savedInt(SavedKeys::currentCoin), 1000);
    EXPECT_EQ(ownedKeys(), std::vector<bool>(6, false));
    EXPECT_EQ(shown(kNotEnough), 0);
}

TEST_F(SkinCardsTest, ChangesMadeWhileTheShopIsOpenShowOnlyAtTheNextOpening) {
    openFromMenu();
    own(4);
    equip(14);
    EXPECT_EQ(cardFrames()[3], notOwned(4));

    // Leaving and entering again makes the cards read the saved keys anew, and only then does card
    // 4 show as equipped.
    tapBack();
    game.step();
    openFromMenu();
    EXPECT_EQ(cardFrames()[3], equipped(4));
}

}  // namespace
