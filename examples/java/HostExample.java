import java.nio.file.Files;
import java.nio.file.Path;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import org.tessavil.game.ADBridge;
import org.tessavil.game.AdNetwork;
import org.tessavil.game.GameHost;

/**
 * A Java host of the game, headless: starts it, waits until the menu takes touches, taps play,
 * fires one volley straight up and prints the game's state. It needs only tessavil.jar:
 *
 * <pre>
 * javac -cp /usr/share/java/tessavil.jar -d classes HostExample.java
 * java -cp /usr/share/java/tessavil.jar:classes HostExample /usr/share/tessavil
 * </pre>
 *
 * (from a build tree: -cp build/java/tessavil.jar, -Djava.library.path=build/jni and the asset
 * folder build/assets). Every wait is bounded; it exits 1 when something does not happen.
 */
public final class HostExample {
    /** The menu's play button, in design points (320 wide, y up from the bottom-left). */
    private static final float PLAY_X = 160f;
    private static final float PLAY_Y = 235f;

    private static final Pattern HITS = Pattern.compile("\"hits\"\\s*:\\s*(\\d+)");
    private static final Pattern ENTRY =
            Pattern.compile("\"scene\"\\s*:\\s*\"([^\"]*)\"\\s*,\\s*\"screen\"\\s*:\\s*\"([^\"]*)\"");

    private HostExample() {}

    /**
     * What is on top of the scene stack: its game layer's type ("GamePlay", "GameOver") or the
     * scene's own ("MainMenu"); "" while no scene runs. The stack's entries hold only strings.
     */
    static String topScreen() {
        String json = GameHost.stateJson();
        int start = json.indexOf("\"sceneStack\"");
        int end = json.indexOf(']', start);
        if (start < 0 || end < 0) {
            return "";
        }
        String top = "";
        Matcher m = ENTRY.matcher(json.substring(start, end));
        while (m.find()) {
            top = m.group(2).isEmpty() ? m.group(1) : m.group(2);
        }
        return top;
    }

    /** Runs frames until `screen` is on top (it then takes touches); false after `maxFrames`. */
    static boolean waitFor(String screen, int maxFrames) {
        for (int i = 0; i < maxFrames; i += 10) {
            if (screen.equals(topScreen())) {
                GameHost.frames(2);
                return true;
            }
            GameHost.frames(10);
        }
        return false;
    }

    /** The board in brief: its cells (blocks and pickups) and the hits they still take. */
    static String board() {
        String json = GameHost.stateJson();
        int start = json.indexOf("\"board\"");
        int end = json.indexOf(']', start);
        if (start < 0 || end < 0) {
            return "no board";
        }
        int cells = 0;
        int hits = 0;
        Matcher m = HITS.matcher(json.substring(start, end));
        while (m.find()) {
            ++cells;
            hits += Integer.parseInt(m.group(1));
        }
        return cells + " cells taking " + hits + " hits";
    }

    static void tap(float x, float y) {
        GameHost.touchDown(x, y);
        GameHost.touchUp(x, y);
        GameHost.frames(1);
    }

    public static void main(String[] args) throws Exception {
        String assets = args.length > 0 ? args[0] : "/usr/share/tessavil";
        // Both methods are called on the game's thread and must return at once. A real network
        // shows its rewarded ad and, when it ends, reports from any thread:
        // ADBridge.jniRewardResult(kind, earned ? 1 : 0).
        ADBridge.setNetwork(new AdNetwork() {
            @Override
            public void showInterstitial() {
                System.out.println("the game asked for an interstitial");
            }

            @Override
            public boolean showRewarded(int kind) {
                return false;  // none available: the game shows its "not ready" notice
            }
        });
        Path save = Files.createTempDirectory("tessavil-host-");
        if (!GameHost.start(assets, save.toString(), 7)) {
            System.err.println("the game could not start from " + assets);
            System.exit(1);
        }
        try {
            if (!waitFor("MainMenu", 1200)) {
                throw new IllegalStateException("no menu within 20 s, on '" + topScreen() + "'");
            }
            tap(PLAY_X, PLAY_Y);
            if (!waitFor("GamePlay", 600)) {
                throw new IllegalStateException("play did not start, on '" + topScreen() + "'");
            }
            System.out.println("in play, the board: " + board());
            // Aim straight up from the launcher and let go; then give the volley 10 s.
            GameHost.touchDown(150f, 300f);
            GameHost.touchMove(160f, 320f);
            GameHost.touchUp(160f, 330f);
            GameHost.frames(600);
            String json = GameHost.stateJson();
            int game = json.indexOf("\"game\"");
            System.out.println("after a volley, the board: " + board());
            System.out.println("on " + topScreen() + ": "
                    + json.substring(game, json.indexOf('}', game) + 1).replaceAll("\\s+", " "));
        } finally {
            GameHost.stop();
            try (var files = Files.walk(save)) {
                files.sorted(java.util.Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
            }
        }
    }
}
