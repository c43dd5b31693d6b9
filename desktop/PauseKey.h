#pragma once
// The desktop's stand-in for a phone's back key: Escape pauses a game in progress.

/// Presses the play scene's pause button when the play scene is the one on screen; otherwise
/// does nothing.
void pressPauseKey();
