package org.tessavil.game;

/**
 * What shows the ads behind {@link ADBridge}: a real ad network in an app, a script in tests.
 * Its methods are called on the game's thread and must return at once.
 */
public interface AdNetwork {
    /** Shows an interstitial ad if one is ready; nothing otherwise. */
    void showInterstitial();

    /**
     * Starts a rewarded ad for the game's reward {@code kind}. Returns true when one is being
     * shown; its end must then be reported once, from any thread, with
     * {@code ADBridge.jniRewardResult(kind, result)}: 1 when the player earned the reward, 0 when
     * not. Returns false when none is available (the game shows its "not ready" notice).
     */
    boolean showRewarded(int kind);
}
