package org.tessavil.game;

import java.util.ArrayList;
import java.util.List;

/**
 * An ad network that shows every ad at once, records what the game asked for and on which
 * thread, and reports a rewarded ad's result later from a Java thread of its own, as a real
 * network does. Or, when told to, throws from both calls.
 */
final class ScriptedNetwork implements AdNetwork {
    private final List<Integer> rewardedKinds = new ArrayList<>();
    private final List<Thread> askedOn = new ArrayList<>();
    private int interstitials;
    private boolean throwing;
    private Thread reporter;

    /** Makes both calls throw from now on. */
    ScriptedNetwork throwing() {
        throwing = true;
        return this;
    }

    @Override
    public synchronized void showInterstitial() {
        askedOn.add(Thread.currentThread());
        if (throwing) {
            throw new IllegalStateException("the interstitial exploded");
        }
        ++interstitials;
    }

    @Override
    public synchronized boolean showRewarded(int kind) {
        askedOn.add(Thread.currentThread());
        if (throwing) {
            throw new IllegalStateException("the rewarded ad exploded");
        }
        rewardedKinds.add(kind);
        return true;
    }

    /** Reports `results` of kind and result pairs from a new Java thread and waits for it. */
    void reportFromOwnThread(int... kindsAndResults) throws InterruptedException {
        reporter = new Thread(() -> {
            for (int i = 0; i + 1 < kindsAndResults.length; i += 2) {
                ADBridge.jniRewardResult(kindsAndResults[i], kindsAndResults[i + 1]);
            }
        }, "ad-network");
        reporter.start();
        reporter.join(10_000);
        if (reporter.isAlive()) {
            throw new AssertionError("the ad network's thread did not finish");
        }
    }

    synchronized List<Integer> rewardedKinds() {
        return new ArrayList<>(rewardedKinds);
    }

    synchronized int interstitials() {
        return interstitials;
    }

    /** Every thread the game called the network on. */
    synchronized List<Thread> askedOn() {
        return new ArrayList<>(askedOn);
    }
}
