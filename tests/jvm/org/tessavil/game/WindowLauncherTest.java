package org.tessavil.game;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertFalse;
import static org.junit.Assert.assertTrue;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.function.BooleanSupplier;
import org.junit.After;
import org.junit.Test;

/**
 * The desktop launcher under a virtual display: the game in its SDL window, driven by the
 * launcher's own game thread, with ads as AWT windows. A rewarded continue is played end to end:
 * the loss, the interstitial window, the continue's ad window counting down on the AWT thread and
 * reporting from there, the app in the background while an ad covers it, and the game going on.
 * The test's own calls reach the game through the launcher's queue, as an app's do.
 */
public class WindowLauncherTest {
    private static final long CALL_MILLIS = 120_000;
    private DesktopLauncher launcher;

    @After
    public void stopLauncher() throws InterruptedException {
        if (launcher != null) {
            launcher.stop();
        }
        ADBridge.setNetwork(null);
    }

    // Waits (at most `millis`) until `done` holds.
    private static void await(String what, BooleanSupplier done, long millis)
            throws InterruptedException {
        long end = System.nanoTime() + millis * 1_000_000;
        while (!done.getAsBoolean()) {
            if (System.nanoTime() > end) {
                throw new AssertionError("not within " + millis + " ms: " + what);
            }
            Thread.sleep(20);
        }
    }

    @Test(timeout = 240_000)
    public void aRewardedContinueWatchedInAnAwtWindowLetsTheGameGoOn() throws Exception {
        Path save = Files.createTempDirectory("tessavil-window-");
        DesktopLauncher.Options options = new DesktopLauncher.Options();
        options.assets = System.getProperty("tessavil.assets");
        options.saveDir = save.toString();
        options.seed = 7;
        options.renderer = "opengles2";
        options.adSeconds = 1;
        launcher = new DesktopLauncher(options);
        AwtAdNetwork network = new AwtAdNetwork(launcher, options.adSeconds);
        ADBridge.setNetwork(network);
        assertTrue("the game starts in a window", launcher.start());
        GameDriver game = GameDriver.attached(save);
        try {
            assertEquals("opengles2", launcher.call(GameHost::rendererName, CALL_MILLIS));
            launcher.call(() -> {
                game.waitFor("MainMenu", 1200);
                game.pressFrame("home_play.png");
                game.waitFor("GamePlay", 600);
                game.lose();
                return null;
            }, CALL_MILLIS);
            // The game-over screen asked for an interstitial: its window covers the game, which
            // goes to the background until the window closes itself.
            await("the interstitial covers the game", launcher::inBackground, 30_000);
            await("the interstitial closes", () -> !launcher.inBackground(), 30_000);
            int lowest = launcher.call(() -> {
                assertEquals("GameOver", game.screen());
                game.pressFrame("button_continue_10s.png");
                return game.lowestRow();
            }, CALL_MILLIS);
            assertTrue("the lost board reaches the bottom rows", lowest < 3);
            await("the rewarded ad reports", () -> network.rewardsReported() == 1, 30_000);
            assertTrue("reported from the AWT thread", network.reportedOnAwtThread());
            await("the ad window closes", () -> !launcher.inBackground(), 30_000);
            launcher.call(() -> {
                game.waitFor("GamePlay", 120);
                assertTrue("rows 0 to 2 are empty", game.lowestRow() >= 3);
                assertFalse(game.state().getAsJsonObject("game").get("continueGranted")
                                    .getAsBoolean());
                // The game goes on: volleys are taken and the board moves down again.
                game.playUntil(d -> d.lowestRow() < 3 || d.screen().equals("GameOver"), 30_000);
                return null;
            }, CALL_MILLIS);
        } finally {
            launcher.stop();
            game.close();
        }
    }

    @Test
    public void badArgumentsAreRefusedNamingTheArgument() {
        String[][] cases = {
            {"--assets"}, {"--seed", "x", "--assets", "a"}, {"--frames", "1"}, {"--bogus", "1"},
        };
        String[] expected = {"--assets needs a value", "--seed: 'x' is not a number",
            "--assets DIR is needed", "unknown option '--bogus'"};
        for (int i = 0; i < cases.length; ++i) {
            try {
                DesktopLauncher.parse(cases[i]);
                throw new AssertionError("accepted " + String.join(" ", cases[i]));
            } catch (IllegalArgumentException e) {
                assertTrue(e.getMessage(), e.getMessage().startsWith(expected[i]));
            }
        }
        assertEquals("opengles2",
                DesktopLauncher.parse(new String[] {"--assets", "a", "--renderer", "opengles2"})
                        .renderer);
    }
}
