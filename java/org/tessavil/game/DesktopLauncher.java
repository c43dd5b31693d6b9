package org.tessavil.game;

import java.util.concurrent.BlockingQueue;
import java.util.concurrent.Callable;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.FutureTask;
import java.util.concurrent.LinkedBlockingQueue;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.TimeoutException;

/**
 * The game in a window under a Java VM, run the way a phone app runs the library: a game thread
 * of the app's own starts the game's SDL window, then loops, taking the calls queued for it (as a
 * GLSurfaceView's queueEvent), pumping the window's events and running one frame every 1/60 s.
 * The window losing or regaining the focus, and an ad window covering the game, call {@link
 * GameHost#enterBackground} and {@link GameHost#enterForeground} as an Activity's onPause and
 * onResume would. Ads are shown by {@link AwtAdNetwork} as windows on the AWT thread.
 *
 * <pre>
 * java -Djava.library.path=LIBDIR -jar tessavil.jar --assets DIR [--save-dir DIR] [--seed N]
 *      [--renderer software|opengl|opengles2] [--frames N] [--ad-seconds S]
 * </pre>
 */
public final class DesktopLauncher {
    /** What to run. */
    public static final class Options {
        /** The folder of the game's assets. */
        public String assets = "";
        /** The folder of the saved progress; empty keeps it in memory. */
        public String saveDir = "";
        /** The random seed. */
        public long seed = System.nanoTime();
        /** SDL's renderer; empty for its first accelerated one. */
        public String renderer = "";
        /** Stop after this many frames; 0 runs until the window is closed. */
        public long frames = 0;
        /** How long a stand-in ad stays up before it closes itself (a rewarded one earned). */
        public double adSeconds = 5;
    }

    private static final long FRAME_NANOS = 1_000_000_000L / 60;
    private static final long START_TIMEOUT_SECONDS = 60;

    private final Options options;
    private final BlockingQueue<Runnable> queued = new LinkedBlockingQueue<>();
    private final CountDownLatch startedOrFailed = new CountDownLatch(1);
    private final Thread game;
    private volatile boolean started;
    private volatile boolean stopping;
    private volatile boolean background;
    // Game thread only: what keeps the app away from the foreground.
    private boolean unfocused;
    private int adsCovering;

    /** A launcher of `options`; {@link #start} runs it. */
    public DesktopLauncher(Options options) {
        this.options = options;
        this.game = new Thread(this::run, "tessavil-game");
    }

    /**
     * Starts the game thread and waits (at most a minute) until the window is up. False, with
     * the thread ended, when the game could not start.
     */
    public boolean start() throws InterruptedException {
        game.start();
        if (!startedOrFailed.await(START_TIMEOUT_SECONDS, TimeUnit.SECONDS)) {
            stop();
            return false;
        }
        return started;
    }

    /** Runs `task` on the game thread before its next frame. */
    public void queueEvent(Runnable task) {
        queued.add(task);
    }

    /**
     * Runs `task` on the game thread before its next frame and returns its result, waiting at
     * most `timeoutMillis`; the game's calls ({@link GameHost}) may be made from it.
     */
    public <T> T call(Callable<T> task, long timeoutMillis)
            throws InterruptedException, ExecutionException, TimeoutException {
        FutureTask<T> future = new FutureTask<>(task);
        queueEvent(future);
        return future.get(timeoutMillis, TimeUnit.MILLISECONDS);
    }

    /** True while the game is in the background (unfocused, or covered by an ad). */
    public boolean inBackground() {
        return background;
    }

    /** Asks the game thread to stop the game and end; waits for it at most `timeoutMillis`. */
    public void stop(long timeoutMillis) throws InterruptedException {
        stopping = true;
        game.join(timeoutMillis);
    }

    /** {@link #stop(long)} with a minute's wait. */
    public void stop() throws InterruptedException {
        stop(60_000);
    }

    /** Waits for the game thread to end (the window closed or the frames run). */
    public void join() throws InterruptedException {
        game.join();
    }

    /** An ad window opened over the game (any thread): the app goes to the background. */
    void adOpened() {
        queueEvent(() -> {
            ++adsCovering;
            updateForeground();
        });
    }

    /** An ad window over the game closed (any thread). */
    void adClosed() {
        queueEvent(() -> {
            adsCovering = Math.max(0, adsCovering - 1);
            updateForeground();
        });
    }

    private void updateForeground() {
        boolean away = unfocused || adsCovering > 0;
        if (away == background) {
            return;
        }
        background = away;
        if (away) {
            GameHost.enterBackground();
        } else {
            GameHost.enterForeground();
        }
    }

    private void run() {
        boolean ok = GameHost.startWindow(
                options.assets, options.saveDir, options.seed, options.renderer);
        started = ok;
        startedOrFailed.countDown();
        if (!ok) {
            return;
        }
        System.out.println("renderer: " + GameHost.rendererName());
        try {
            long next = System.nanoTime();
            for (long frame = 0; !stopping && (options.frames == 0 || frame < options.frames);
                    ++frame) {
                for (Runnable task; (task = queued.poll()) != null; ) {
                    task.run();
                }
                int seen = GameHost.pumpEvents();
                if ((seen & GameHost.QUIT) != 0) {
                    break;
                }
                // A click on the window in the background counts as the focus coming back.
                if ((seen & (GameHost.FOCUS_LOST | GameHost.FOCUS_GAINED)) != 0) {
                    unfocused = (seen & GameHost.FOCUS_LOST) != 0;
                    updateForeground();
                }
                GameHost.frames(1);
                next += FRAME_NANOS;
                long wait = next - System.nanoTime();
                if (wait > 0) {
                    Thread.sleep(wait / 1_000_000, (int) (wait % 1_000_000));
                } else {
                    next = System.nanoTime(); // running late: do not try to catch up
                }
            }
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        } finally {
            ADBridge.setNetwork(null);
            GameHost.stop();
            // Calls queued too late are run so that nobody waits on them for ever; the game is
            // gone, so theirs are ignored (and logged).
            for (Runnable task; (task = queued.poll()) != null; ) {
                task.run();
            }
        }
    }

    /** Parses `args` (see the class comment); throws IllegalArgumentException on a bad one. */
    static Options parse(String[] args) {
        Options o = new Options();
        for (int i = 0; i < args.length; ++i) {
            String arg = args[i];
            if (i + 1 >= args.length) {
                throw new IllegalArgumentException(arg + " needs a value (see --help)");
            }
            String value = args[++i];
            try {
                switch (arg) {
                    case "--assets" -> o.assets = value;
                    case "--save-dir" -> o.saveDir = value;
                    case "--seed" -> o.seed = Long.parseLong(value);
                    case "--renderer" -> o.renderer = value;
                    case "--frames" -> o.frames = Long.parseLong(value);
                    case "--ad-seconds" -> o.adSeconds = Double.parseDouble(value);
                    default -> throw new IllegalArgumentException(
                            "unknown option '" + arg + "' (see --help)");
                }
            } catch (NumberFormatException e) {
                throw new IllegalArgumentException(arg + ": '" + value + "' is not a number");
            }
        }
        if (o.assets.isEmpty()) {
            throw new IllegalArgumentException("--assets DIR is needed: the game's assets");
        }
        return o;
    }

    /** Runs the game in a window until it is closed; exit status 1 when it cannot start. */
    public static void main(String[] args) throws InterruptedException {
        if (args.length == 1 && args[0].equals("--help")) {
            System.out.println("java -Djava.library.path=LIBDIR -jar tessavil.jar --assets DIR"
                    + " [--save-dir DIR] [--seed N] [--renderer software|opengl|opengles2]"
                    + " [--frames N] [--ad-seconds S]");
            return;
        }
        Options options;
        try {
            options = parse(args);
        } catch (IllegalArgumentException e) {
            System.err.println("tessavil: " + e.getMessage());
            System.exit(2);
            return;
        }
        DesktopLauncher launcher = new DesktopLauncher(options);
        ADBridge.setNetwork(new AwtAdNetwork(launcher, options.adSeconds));
        if (!launcher.start()) {
            System.err.println("tessavil: the game could not start in a window");
            System.exit(1);
        }
        launcher.join();
        // The AWT thread would keep the VM alive after the window closed.
        System.exit(0);
    }
}
