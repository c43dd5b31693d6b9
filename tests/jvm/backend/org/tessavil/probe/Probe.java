package org.tessavil.probe;

/** Static methods for the JNI backend to call; each remembers how it was called. */
public final class Probe {
    public static int pings;
    public static int lastKind = -1;

    private Probe() {}

    public static void ping() {
        ++pings;
    }

    /** True for odd kinds. */
    public static boolean answer(int kind) {
        lastKind = kind;
        return kind % 2 == 1;
    }

    public static boolean explode(int kind) {
        throw new IllegalStateException("exploded on " + kind);
    }

    public static void explodeVoid() {
        throw new UnsupportedOperationException("no interstitials here");
    }
}
