package org.tessavil.game;

/**
 * The game's ad bridge. The native game calls the two static methods, looked up by name and
 * signature at every call, on its own thread; the ad network reports a rewarded ad's end through
 * the native {@link #jniRewardResult}.
 */
public final class ADBridge {
    private static volatile AdNetwork network;

    private ADBridge() {}

    /** Installs what shows the ads; null means no ad is ever available. */
    public static void setNetwork(AdNetwork value) {
        network = value;
    }

    /** "requestInterstitial" "()V": the game-over screen has entered. */
    public static void requestInterstitial() {
        AdNetwork current = network;
        if (current != null) {
            current.showInterstitial();
        }
    }

    /** "requestRewardAD" "(I)Z": true when a rewarded ad of {@code kind} is being shown. */
    public static boolean requestRewardAD(int kind) {
        AdNetwork current = network;
        return current != null && current.showRewarded(kind);
    }

    /**
     * Reports the end of a rewarded ad of {@code kind}: {@code result} 1 or more when the reward
     * was earned. Any thread; off the game's thread the game applies it at its next frame, or
     * before its next touch when that comes first.
     */
    public static native void jniRewardResult(int kind, int result);
}
