package org.tessavil.game;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.fail;

import org.junit.Test;

/**
 * An app whose ad bridge lacks "requestRewardAD" (or the whole class): run with that bridge
 * first on the class path and -Dtessavil.bridge=without-reward-method or without-class. Every
 * request counts as "no ad", and the game shows its notices.
 */
public class MissingBridgeTest {
    @Test(timeout = 120_000)
    public void everyRequestGivesItsNoticeAndTheGameGoesOn() throws Exception {
        assertTheBridgeIsTheBrokenOne();
        GameDriver.expectEveryRequestRefused();
    }

    // Without this the test would also pass against a complete bridge that has no network.
    private static void assertTheBridgeIsTheBrokenOne() {
        String bridge = System.getProperty("tessavil.bridge", "");
        try {
            Class<?> found = Class.forName("org.tessavil.game.ADBridge");
            if (bridge.equals("without-class")) {
                fail("ADBridge is on the class path");
            }
            found.getDeclaredMethod("requestRewardAD", int.class);
            fail("ADBridge has requestRewardAD");
        } catch (ClassNotFoundException e) {
            assertEquals("without-class", bridge);
        } catch (NoSuchMethodException e) {
            assertEquals("without-reward-method", bridge);
        }
    }
}
