package org.tessavil.game;

/**
 * A process of its own around GameHost, for what a JUnit run cannot survive or see: the VM's
 * exit while the game's thread is inside a call, and the one line the native side writes to
 * stderr. Its first argument names the scenario; the exit status and stdout tell how it went.
 */
final class HostProcess {
    private HostProcess() {}

    public static void main(String[] args) throws Exception {
        String assets = System.getProperty("tessavil.assets");
        switch (args[0]) {
            case "start":
                // start ASSETS|null SAVE|null: prints what start returned.
                String assetDir = args[1].equals("null") ? null : args[1];
                String saveDir = args[2].equals("null") ? null : args[2];
                System.out.println("start: " + GameHost.start(assetDir, saveDir, 1));
                break;
            case "exit-while-running":
                // exit-while-running SAVE: with progress to save at exit.
                runForEver(assets, args[1]);
                System.exit(0);
                break;
            case "start-while-running":
                runForEver(assets, "");
                System.out.println("second start: " + GameHost.start(assets, "", 2));
                System.exit(0);
                break;
            default:
                throw new IllegalArgumentException(args[0]);
        }
    }

    /** Starts the game on a thread of its own that runs frames for ever; returns inside them. */
    private static void runForEver(String assets, String saveDir) throws InterruptedException {
        final Object lock = new Object();
        final boolean[] running = {false};
        Thread game = new Thread(() -> {
            if (!GameHost.start(assets, saveDir, 7)) {
                System.exit(3);
            }
            synchronized (lock) {
                running[0] = true;
                lock.notifyAll();
            }
            GameHost.frames(Integer.MAX_VALUE);
        });
        game.setDaemon(true);
        game.start();
        synchronized (lock) {
            long deadline = System.nanoTime() + 60_000_000_000L;
            while (!running[0] && System.nanoTime() < deadline) {
                lock.wait(1000);
            }
        }
        if (!running[0]) {
            System.exit(4);
        }
        // Well inside the frames by now.
        Thread.sleep(300);
    }
}
