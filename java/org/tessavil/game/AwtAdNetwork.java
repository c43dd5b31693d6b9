package org.tessavil.game;

import java.awt.BorderLayout;
import java.awt.Button;
import java.awt.EventQueue;
import java.awt.Frame;
import java.awt.GraphicsEnvironment;
import java.awt.Label;
import java.awt.event.WindowAdapter;
import java.awt.event.WindowEvent;

/**
 * The stand-in ads of {@link DesktopLauncher}: each is a small AWT window, shown and closed on
 * the AWT thread, that covers the game (the app goes to the background while it shows, as under
 * a phone's full-screen ad). A rewarded ad counts down and reports the reward earned when it
 * closes itself, or not earned when the player closes it first, through {@link
 * ADBridge#jniRewardResult} from the AWT thread: a thread other than the game's. An interstitial
 * closes itself after the same time.
 */
public final class AwtAdNetwork implements AdNetwork {
    private static final int TICK_MILLIS = 100;

    private final DesktopLauncher launcher;
    private final double seconds;
    private volatile int rewardsReported;
    private volatile boolean reportedOnAwtThread = true;

    /** Ads over `launcher`'s game that stay up `seconds` each. */
    public AwtAdNetwork(DesktopLauncher launcher, double seconds) {
        this.launcher = launcher;
        this.seconds = seconds;
    }

    @Override
    public void showInterstitial() {
        if (!GraphicsEnvironment.isHeadless()) {
            EventQueue.invokeLater(() -> open("An interstitial ad", -1));
        }
    }

    @Override
    public boolean showRewarded(int kind) {
        if (GraphicsEnvironment.isHeadless()) {
            return false;
        }
        EventQueue.invokeLater(() -> open("A rewarded ad", kind));
        return true;
    }

    /** How many rewarded ads have reported their result so far. */
    public int rewardsReported() {
        return rewardsReported;
    }

    /** True when every result so far was reported on the AWT event thread. */
    public boolean reportedOnAwtThread() {
        return reportedOnAwtThread;
    }

    // On the AWT thread: a window for an ad of `kind` (-1: an interstitial, nothing to report).
    private void open(String title, int kind) {
        Frame frame = new Frame("Tessavil: " + title);
        // It covers the game without taking the keyboard from its window.
        frame.setFocusableWindowState(false);
        Label countdown = new Label("", Label.CENTER);
        Button close = new Button("Close");
        frame.add(new Label(title, Label.CENTER), BorderLayout.NORTH);
        frame.add(countdown, BorderLayout.CENTER);
        frame.add(close, BorderLayout.SOUTH);
        frame.setSize(280, 160);
        long shownAt = System.nanoTime();
        boolean[] finished = {false};
        javax.swing.Timer[] timer = {null};
        java.util.function.Consumer<Boolean> end = earned -> {
            if (finished[0]) {
                return;
            }
            finished[0] = true;
            timer[0].stop();
            frame.dispose();
            if (kind >= 0) {
                reportedOnAwtThread &= EventQueue.isDispatchThread();
                ADBridge.jniRewardResult(kind, earned ? 1 : 0);
                ++rewardsReported;
            }
            launcher.adClosed();
        };
        timer[0] = new javax.swing.Timer(TICK_MILLIS, e -> {
            double left = seconds - (System.nanoTime() - shownAt) / 1e9;
            if (left <= 0) {
                end.accept(true);
            } else {
                countdown.setText(String.format("%.1f s", left));
            }
        });
        close.addActionListener(e -> end.accept(false));
        frame.addWindowListener(new WindowAdapter() {
            @Override
            public void windowClosing(WindowEvent e) {
                end.accept(false);
            }
        });
        launcher.adOpened();
        frame.setVisible(true);
        timer[0].start();
    }
}
