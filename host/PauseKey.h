#pragma once
// The desktop's stand-in for a phone's back key: Escape pauses a game in progress, resumes it
// from the pause screen and leaves the shop, as those screens' own buttons do.

/// Presses, on the scene on screen, the button Escape stands for: the play scene's pause, the
/// pause screen's continue or the shop's back. Does nothing elsewhere (the menu, the game-over
/// screen) or while a scene change is pending.
void pressPauseKey();
