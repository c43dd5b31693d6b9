#pragma once
// Every sound effect of the game plays the same way: no loop, pitch 1, centred, full gain. The
// sound switch silences effects through the effects volume, so the calls are always made.

/// Plays effect `name` (an asset name such as "audio/click.mp3"); nothing when there is no
/// audio engine.
void playSoundEffect(const char* name);
