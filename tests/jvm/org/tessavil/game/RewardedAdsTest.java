package org.tessavil.game;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import com.google.gson.JsonElement;
import com.google.gson.JsonObject;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import org.junit.After;
import org.junit.Test;

/**
 * The ad bridge against the real library: the game calls ADBridge, a network answers and reports
 * from its own thread, and the game acts on its own thread at the next frame or touch. Each test
 * starts its game on the thread that runs the test (a timeout runs it on a thread of its own).
 */
public class RewardedAdsTest {
    @After
    public void noNetwork() {
        ADBridge.setNetwork(null);
    }

    @Test(timeout = 120_000)
    public void aWatchedContinueClearsTheThreeLowestRowsAndTheGameGoesOn() throws Exception {
        ScriptedNetwork network = new ScriptedNetwork();
        ADBridge.setNetwork(network);
        try (GameDriver game = GameDriver.startInPlay()) {
            game.lose();
            assertTrue("the lost board reaches the bottom rows", game.lowestRow() < 3);

            game.pressFrame("button_continue_10s.png");
            assertEquals(Collections.singletonList(3), network.rewardedKinds());
            network.reportFromOwnThread(3, 1);
            // Queued for the game's thread: nothing has happened yet.
            assertEquals("GameOver", game.screen());

            game.waitFor("GamePlay", 60);
            assertTrue("rows 0 to 2 are empty", game.lowestRow() >= 3);
            assertFalse(game.state().getAsJsonObject("game").get("continueGranted")
                                .getAsBoolean());
            // The game goes on: volleys are taken and the board moves down again.
            game.playUntil(d -> d.lowestRow() < 3 || d.screen().equals("GameOver"), 30_000);
            for (Thread thread : network.askedOn()) {
                assertEquals(Thread.currentThread(), thread);
            }
        }
    }

    @Test(timeout = 120_000)
    public void theInterstitialIsAskedForOnceTheGameOverScreenHasEntered() throws Exception {
        ScriptedNetwork network = new ScriptedNetwork();
        ADBridge.setNetwork(network);
        try (GameDriver game = GameDriver.startInPlay()) {
            // The loss pushes the screen; it enters at the start of the next frame.
            game.playUntil(d -> d.screen().equals("GameOver"), 60_000);
            assertEquals("GamePlay", game.running());
            assertEquals("not before the screen has entered", 0, network.interstitials());
            GameHost.frames(1);
            assertEquals("GameOver", game.running());
            assertEquals(1, network.interstitials());
            game.pressFrame("button_continue_10s.png");
            GameHost.frames(60);
            assertEquals("only on entering", 1, network.interstitials());
        }
    }

    @Test(timeout = 120_000)
    public void playBonusesReachThePlaySceneThatAskedForThem() throws Exception {
        ScriptedNetwork network = new ScriptedNetwork();
        ADBridge.setNetwork(network);
        try (GameDriver game = GameDriver.startInPlay()) {
            game.pressFrame("ad_1_button.png");
            network.reportFromOwnThread(0, 1);
            GameHost.frames(1);
            assertTrue("extra balls shown", game.shows("watch_ball.png"));

            final int coins = game.savedInt("currentCoin");
            game.pressFrame("ad_2_button.png");
            network.reportFromOwnThread(1, 1);
            GameHost.frames(1);
            assertTrue("coins shown", game.shows("watch_coin.png"));
            assertEquals(coins + 5, game.savedInt("currentCoin"));

            // The skill is offered once a block is one row from the bottom.
            game.playUntil(d -> d.hasNode("skillMenu"), 60_000);
            game.pressFirstItemOf("skillMenu");
            network.reportFromOwnThread(2, 1);
            GameHost.frames(1);
            assertTrue("the skill cleared rows 0 to 2", game.lowestRow() >= 3);
            assertEquals(Arrays.asList(0, 1, 2), network.rewardedKinds());
        }
    }

    @Test(timeout = 120_000)
    public void aRewardReportedBeforeATouchReachesTheGameBeforeTheTouch() throws Exception {
        ScriptedNetwork network = new ScriptedNetwork();
        ADBridge.setNetwork(network);
        try (GameDriver game = GameDriver.startInPlay()) {
            assertTrue(game.showsText("x1"));
            game.pressFrame("ad_1_button.png");
            network.reportFromOwnThread(0, 1);
            // The ad closes and the pause is pressed before the next frame: a phone's reward
            // comes with the close, so it lands on the game before the pause covers it.
            game.pressFrame("pause_button.png");
            assertEquals("GamePause", game.screen());
            game.pressFrame("button_continue_10s.png");
            game.waitFor("GamePlay", 60);
            // The launcher's count is redrawn by its own timer.
            GameHost.frames(30);
            assertTrue("the three extra balls were granted", game.showsText("x4"));
        }
    }

    @Test(timeout = 120_000)
    public void onTheGamesOwnThreadAResultActsAtOnceWithOneStillWaitingEachOnce() throws Exception {
        ScriptedNetwork network = new ScriptedNetwork();
        ADBridge.setNetwork(network);
        try (GameDriver game = GameDriver.startInPlay()) {
            final int coins = game.savedInt("currentCoin");
            game.pressFrame("ad_2_button.png");
            // One result waits from the network's thread when another comes on the game's own.
            network.reportFromOwnThread(1, 1);
            ADBridge.jniRewardResult(1, 1);
            assertEquals("both at once, no frame run", coins + 10, game.savedInt("currentCoin"));
            GameHost.frames(2);
            assertEquals("each once", coins + 10, game.savedInt("currentCoin"));
        }
    }

    @Test(timeout = 120_000)
    public void shopCoinsReachTheShop() throws Exception {
        ScriptedNetwork network = new ScriptedNetwork();
        ADBridge.setNetwork(network);
        try (GameDriver game = GameDriver.startAtMenu()) {
            game.pressFrame("home_shop.png");
            game.waitFor("ShopMain", 120);
            game.pressFrame("button_coins_dark.png");
            GameHost.frames(2);
            final int coins = game.savedInt("currentCoin");
            game.pressFrame("coins_blue.png");
            assertEquals(Collections.singletonList(4), network.rewardedKinds());
            network.reportFromOwnThread(4, 1);
            assertEquals("not before the next frame", coins, game.savedInt("currentCoin"));
            GameHost.frames(1);
            assertEquals(coins + 5, game.savedInt("currentCoin"));
        }
    }

    @Test(timeout = 120_000)
    public void unearnedResultsAndUnknownKindsChangeNothing() throws Exception {
        ScriptedNetwork network = new ScriptedNetwork();
        ADBridge.setNetwork(network);
        try (GameDriver game = GameDriver.startInPlay()) {
            game.pressFrame("ad_2_button.png");
            GameHost.frames(1);
            JsonObject before = game.state();
            network.reportFromOwnThread(0, 0, 1, -1, 2, 0, 3, 0, 4, 0, 1, Integer.MIN_VALUE, 5, 1,
                    -1, 1, 100, 1);
            GameHost.frames(1);
            JsonObject after = game.state();
            for (String part : Arrays.asList("sceneStack", "board", "game", "saved")) {
                assertEquals(part, before.get(part), after.get(part));
            }
            assertFalse(game.shows("watch_coin.png"));
            assertEquals(sounds(before), sounds(after));
        }
    }

    @Test(timeout = 120_000)
    public void aThrowingBridgeGivesTheNoticesAndTheGameGoesOn() throws Exception {
        ADBridge.setNetwork(new ScriptedNetwork().throwing());
        GameDriver.expectEveryRequestRefused();
    }

    private static List<JsonElement> sounds(JsonObject state) {
        return Arrays.asList(new com.google.gson.Gson().fromJson(state.get("sounds"),
                JsonElement[].class));
    }
}
