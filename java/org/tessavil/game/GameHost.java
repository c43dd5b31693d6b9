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
