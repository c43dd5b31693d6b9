#pragma once
// The native method the app's ad bridge calls when a rewarded ad ends.

/// Turns the end of a rewarded ad of kind number `kind` (see RewardKind) into its game action:
/// with `result` of 1 or more, kinds 0 and 1 dispatch "reward_user_main", 2
/// "reward_use_skill", 4 "reward_user_shop", and 3 grants the continue (sets
/// Macros::continueGranted, clicks, pops the game-over screen) only while the game-over screen
/// is on top of a play scene. A result of 0 or less, or a continue with anything else on top,
/// does nothing; a number that is no kind logs a warning and does nothing. Main thread only: a
/// result from another thread reaches it through a RewardQueue, and a call off the main thread
/// is refused with an error line.
void jniRewardResult(int kind, int result);
