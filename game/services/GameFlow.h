#pragma once
// The moves between the game's screens. Screens, the shop and the play scene ask for a move here
// and never create one another; which scene a move makes and how it enters the stack is decided
// in one place, game/app/GameFlow.cpp, the only file that knows every screen. The declaration
// lives down here so that each screen can ask without including what lies above it.
// Main thread only; every move takes effect as the scene stack's own operations do.

struct GameFlow {
    /// After loading: the main menu, faded in over 1 s.
    static void showMenu();
    /// From the menu: a fresh game, faded in over 0.5 s.
    static void startGame();
    /// From the pause or the game-over screen on top of a game: both go, and a fresh game takes
    /// the old one's place in the same frame.
    static void replay();
    /// The shop over the running scene (the menu or a game).
    static void showShop();
    /// The pause screen over the running game.
    static void showPause();
    /// The game-over screen over the lost game, which stays underneath, frozen.
    static void showGameOver();
    /// A granted continue: when the game-over screen is on top of its lost game, marks the
    /// continue as granted, clicks and uncovers the game; returns whether it did. Anything else
    /// on top (a replay tapped as the ad closed, a second grant) is left alone.
    static bool continueLostGame();
};
