#pragma once
// The native method the ad bridge calls when a rewarded ad ends.

/// Turns the end of a rewarded ad of `kind` into its game action: with `result` of 1 or more,
/// kinds 0 and 1 dispatch "reward_user_main", 2 "reward_use_skill", 4 "reward_user_shop", and 3
/// grants the continue (sets Macros::continueGranted, clicks, pops the game-over screen) only
/// while the game-over screen is on top of a play scene. A result of 0 or less, an unknown kind,
/// or a continue with anything else on top does nothing. On the engine's main thread it acts at
/// once; from any other thread it is queued and acts in the next frame, when the engine runs its
/// main-thread queue, never alongside the game. Callable from any thread while the engine runs.
void jniRewardResult(int kind, int result);
