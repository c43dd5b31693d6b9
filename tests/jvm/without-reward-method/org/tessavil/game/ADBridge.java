package org.tessavil.game;

/** An app's ad bridge that never got "requestRewardAD". */
public final class ADBridge {
    private ADBridge() {}

    public static void requestInterstitial() {}

    public static native void jniRewardResult(int kind, int result);
}
