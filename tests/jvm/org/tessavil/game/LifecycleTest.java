package org.tessavil.game;

import static org.junit.Assert.assertEquals;

import org.junit.Test;

/** The app's pause and resume reach the game through the host. */
public class LifecycleTest {
    @Test(timeout = 60_000)
    public void backgroundFreezesTheGameAndPausesTheMusicUntilTheForeground() throws Exception {
        try (GameDriver game = GameDriver.startAtMenu()) {
            assertEquals("playing", music(game));
            GameHost.enterBackground();
            assertEquals("paused", music(game));
            String frozen = game.state().get("scene").toString();
            GameHost.frames(120);
            assertEquals("nothing moves in the background", frozen,
                    game.state().get("scene").toString());

            GameHost.enterForeground();
            assertEquals("playing", music(game));
            GameHost.frames(30);
            assertEquals("MainMenu", game.screen());
        }
    }

    private static String music(GameDriver game) {
        return game.state().getAsJsonObject("audio").get("music").getAsString();
    }
}
