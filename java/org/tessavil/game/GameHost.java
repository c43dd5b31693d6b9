package org.tessavil.game;

/**
 * The game run headless in this process: what an app's renderer thread calls. Every method
 * belongs to the thread that called {@link #start}; calls from another thread are ignored (and
 * logged). Points are design points, 320 wide, y up from the bottom-left.
 */
public final class GameHost {
    static {
        System.loadLibrary("tessavil");
    }

    private GameHost() {}

    /**
     * Starts a game on this thread, which becomes the game's thread. A game already running is
     * stopped first, whichever thread ran it; while another call of it is in progress the start
     * is refused (logged) and returns false. Assets are read from {@code assetDir}, progress is
     * saved in {@code saveDir} (empty: kept in memory), random draws follow {@code seed} (its
     * low 32 bits). False, with one line naming the folder or file at fault, when the game could
     * not start: a null argument, no such asset folder, or no menu sheet in it.
     */
    public static native boolean start(String assetDir, String saveDir, long seed);

    /**
     * Starts a game on this thread as {@link #start} does, but in an SDL window of its own in this
     * process with the sound device, as the library runs inside a phone app: this thread then
     * owns the window, calls {@link #pumpEvents} and {@link #frames} in its loop and paces it.
     * {@code renderer} is SDL's renderer ("software", "opengl", "opengles2"; empty for SDL's
     * first accelerated one). False when no window or renderer could be made, or the game could
     * not start.
     */
    public static native boolean startWindow(
            String assetDir, String saveDir, long seed, String renderer);

    /** {@link #pumpEvents}: the window was closed. */
    public static final int QUIT = 1;
    /** {@link #pumpEvents}: the window lost the focus (an Activity's onPause). */
    public static final int FOCUS_LOST = 2;
    /**
     * {@link #pumpEvents}: the window has the focus again (an Activity's onResume), or was
     * clicked while the game is in the background.
     */
    public static final int FOCUS_GAINED = 4;

    /**
     * Handles the window's pending events (the mouse is finger 0, Escape the back key, a lost GL
     * context is restored) and returns those the app acts on itself, as bits: {@link #QUIT},
     * {@link #FOCUS_LOST}, {@link #FOCUS_GAINED}; of several focus changes the last counts. 0
     * when headless. In the background (after {@link #enterBackground}) no press or key reaches
     * the game, which the player sees frozen: a press there is reported as {@link
     * #FOCUS_GAINED}, as a click that focuses a window is (under X with no window manager
     * nothing else gives the focus back), and the app calls {@link #enterForeground} unless
     * something else, an ad's window say, still keeps it away.
     */
    public static native int pumpEvents();

    /** The renderer drawing the window ("software", "opengl", "opengles2"), "" when headless. */
    public static native String rendererName();

    /** Stops the game; a reward result reported afterwards is dropped. */
    public static native void stop();

    /** Runs {@code count} frames of 1/60 s. */
    public static native void frames(int count);

    /** Finger 0 goes down at a point. */
    public static native void touchDown(float x, float y);

    /** Finger 0 moves. */
    public static native void touchMove(float x, float y);

    /** Finger 0 lifts. */
    public static native void touchUp(float x, float y);

    /** The app left the foreground (onPause): the game stops its frame loop and audio. */
    public static native void enterBackground();

    /** The app is back (onResume): the frame loop runs again, and the audio if sound is on. */
    public static native void enterForeground();

    /** The game's state as JSON: scene stack, node tree, board, game-wide state, saved keys. */
    public static native String stateJson();
}
