package org.tessavil.game;

import com.google.gson.JsonArray;
import com.google.gson.JsonElement;
import com.google.gson.JsonObject;
import com.google.gson.JsonParser;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.stream.Stream;

/**
 * Plays the game through GameHost as a player would: frames, taps at what the screen shows, and
 * the state dump to read it. Every wait is bounded; use it on the thread that started it.
 */
final class GameDriver implements AutoCloseable {
    /** Where a tap fires a volley straight up from the launcher. */
    private static final float AIM_X = 160f;
    private static final float AIM_Y = 400f;

    private final Path saveDir;
    // False for a game someone else started, which closing leaves running.
    private final boolean ownsGame;

    private GameDriver(Path saveDir) {
        this(saveDir, true);
    }

    private GameDriver(Path saveDir, boolean ownsGame) {
        this.saveDir = saveDir;
        this.ownsGame = ownsGame;
    }

    /**
     * The game already running on this thread, saving in `saveDir` (a desktop launcher's); use it
     * on that thread. Closing it deletes the folder and leaves the game running.
     */
    static GameDriver attached(Path saveDir) {
        return new GameDriver(saveDir, false);
    }

    /** A fresh game on the main menu: new save folder, seed 7. */
    static GameDriver startAtMenu() throws IOException {
        String assets = System.getProperty("tessavil.assets");
        if (assets == null) {
            throw new IllegalStateException("run with -Dtessavil.assets=<the generated assets>");
        }
        GameDriver driver = new GameDriver(Files.createTempDirectory("tessavil-jvm-"));
        if (!GameHost.start(assets, driver.saveDir.toString(), 7)) {
            throw new IllegalStateException("GameHost.start failed");
        }
        try {
            driver.waitFor("MainMenu", 1200);
        } catch (AssertionError e) {
            driver.close();
            throw e;
        }
        return driver;
    }

    /** A fresh game in play, past the tap on "Play". */
    static GameDriver startInPlay() throws IOException {
        GameDriver driver = startAtMenu();
        try {
            driver.pressFrame("home_play.png");
            driver.waitFor("GamePlay", 600);
        } catch (AssertionError e) {
            driver.close();
            throw e;
        }
        return driver;
    }

    /**
     * Plays a game in which no ad can be shown: the extra-balls button and, after the loss, the
     * continue give their notices, which go again, and the game stays where it was.
     */
    static void expectEveryRequestRefused() throws IOException {
        try (GameDriver game = startInPlay()) {
            game.pressFrame("ad_1_button.png");
            check(game.showsText("Ad is not ready"), "no \"Ad is not ready\" in play");
            game.lose();
            game.pressFrame("button_continue_10s.png");
            check(game.showsText("AD is not ready"), "no \"AD is not ready\" after the loss");
            GameHost.frames(180);
            check(game.screen().equals("GameOver"), "left the game-over screen");
            check(!game.showsText("AD is not ready"), "the notice stayed");
        }
    }

    private static void check(boolean condition, String failure) {
        if (!condition) {
            throw new AssertionError(failure);
        }
    }

    @Override
    public void close() throws IOException {
        if (ownsGame) {
            GameHost.stop();
        }
        try (Stream<Path> files = Files.walk(saveDir)) {
            for (Path p : (Iterable<Path>) files.sorted(Comparator.reverseOrder())::iterator) {
                Files.deleteIfExists(p);
            }
        }
    }

    JsonObject state() {
        return JsonParser.parseString(GameHost.stateJson()).getAsJsonObject();
    }

    /** The top scene's game type, or its game layer's ("MainMenu", "GamePlay", "GameOver"). */
    String screen() {
        JsonArray stack = state().getAsJsonArray("sceneStack");
        if (stack.size() == 0) {
            return "";
        }
        JsonObject top = stack.get(stack.size() - 1).getAsJsonObject();
        String layer = top.get("screen").getAsString();
        return layer.isEmpty() ? top.get("scene").getAsString() : layer;
    }

    /** The game type of the running scene or of its game layer; "" for a plain scene. */
    String running() {
        JsonElement scene = state().get("scene");
        if (!scene.isJsonObject()) {
            return "";
        }
        String type = scene.getAsJsonObject().get("type").getAsString();
        if (!type.startsWith("eng::")) {
            return type;
        }
        for (JsonElement child : scene.getAsJsonObject().getAsJsonArray("children")) {
            String childType = child.getAsJsonObject().get("type").getAsString();
            if (!childType.startsWith("eng::")) {
                return childType;
            }
        }
        return "";
    }

    /** Runs frames until `screen` is on top and running; fails after `maxFrames`. */
    void waitFor(String screen, int maxFrames) {
        for (int i = 0; i < maxFrames; i += 10) {
            if (screen.equals(screen())) {
                GameHost.frames(2);
                return;
            }
            GameHost.frames(10);
        }
        throw new AssertionError("no " + screen + " within " + maxFrames + " frames, still on "
                + screen());
    }

    void tap(float x, float y) {
        GameHost.touchDown(x, y);
        GameHost.touchUp(x, y);
        GameHost.frames(1);
    }

    /** Taps the centre of the menu item or button that shows sprite frame or picture `frame`. */
    void pressFrame(String frame) {
        float[] centre = centreOfItemShowing(frame);
        if (centre == null) {
            throw new AssertionError("nothing on screen shows " + frame);
        }
        tap(centre[0], centre[1]);
    }

    /** True when a node on screen shows `frame`. */
    boolean shows(String frame) {
        return centreOfItemShowing(frame) != null;
    }

    /** True when a visible label on screen reads `text`. */
    boolean showsText(String text) {
        return findNode(state().getAsJsonObject("scene"),
                       n -> n.has("text") && n.get("text").getAsString().equals(text)
                               && n.get("visible").getAsBoolean())
                != null;
    }

    /** True when a node named `name` is on screen. */
    boolean hasNode(String name) {
        return findNode(state().getAsJsonObject("scene"),
                       n -> n.get("name").getAsString().equals(name))
                != null;
    }

    /** Presses the first item of the menu named `menu`. */
    void pressFirstItemOf(String menu) {
        List<JsonObject> path = pathTo(state().getAsJsonObject("scene"),
                n -> n.get("name").getAsString().equals(menu));
        if (path == null) {
            throw new AssertionError("no " + menu + " on screen");
        }
        JsonObject item =
                path.get(path.size() - 1).getAsJsonArray("children").get(0).getAsJsonObject();
        path.add(item);
        float[] centre = sumOfPositions(path);
        tap(centre[0], centre[1]);
    }

    /** Fires volleys straight up until `done` holds; fails after `maxFrames`. */
    void playUntil(java.util.function.Predicate<GameDriver> done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done.test(this)) {
                return;
            }
            // Ignored while a volley is under way; fires the next one once the balls are home.
            if (i % 30 == 0) {
                tap(AIM_X, AIM_Y);
            } else {
                GameHost.frames(1);
            }
        }
        throw new AssertionError("not done within " + maxFrames + " frames, on " + screen());
    }

    /** Plays on until the game is lost and the game-over screen runs. */
    void lose() {
        playUntil(d -> d.screen().equals("GameOver"), 60000);
        waitFor("GameOver", 120);
    }

    /** The board's cells: {row, col} each. */
    List<int[]> cells() {
        List<int[]> out = new ArrayList<>();
        for (JsonElement cell : state().getAsJsonArray("board")) {
            JsonObject c = cell.getAsJsonObject();
            out.add(new int[] {c.get("row").getAsInt(), c.get("col").getAsInt()});
        }
        return out;
    }

    /** The lowest row holding a cell; 99 for an empty board. */
    int lowestRow() {
        return cells().stream().mapToInt(c -> c[0]).min().orElse(99);
    }

    /** The saved integer `key` (0 when absent). */
    int savedInt(String key) {
        JsonObject saved = state().getAsJsonObject("saved");
        return saved.has(key) ? saved.get(key).getAsInt() : 0;
    }

    private float[] centreOfItemShowing(String frame) {
        List<JsonObject> path = pathTo(state().getAsJsonObject("scene"),
                n -> n.has("frame") && n.get("frame").getAsString().equals(frame)
                        && n.get("visible").getAsBoolean());
        if (path == null) {
            return null;
        }
        // A menu item draws its picture as a child at its bottom-left: the item's own position
        // is its centre.
        if (path.size() > 1 && path.get(path.size() - 2).has("enabled")) {
            path.remove(path.size() - 1);
        }
        return sumOfPositions(path);
    }

    // The scene, the menus and the layers sit at the origin unscaled, so positions add up.
    private static float[] sumOfPositions(List<JsonObject> path) {
        float x = 0;
        float y = 0;
        for (JsonObject node : path) {
            JsonArray p = node.getAsJsonArray("position");
            x += p.get(0).getAsFloat();
            y += p.get(1).getAsFloat();
        }
        return new float[] {x, y};
    }

    private static JsonObject findNode(JsonObject node,
                                       java.util.function.Predicate<JsonObject> match) {
        List<JsonObject> path = pathTo(node, match);
        return path == null ? null : path.get(path.size() - 1);
    }

    // Root to the first node (depth first, drawing order) that matches, or null.
    private static List<JsonObject> pathTo(JsonObject node,
                                           java.util.function.Predicate<JsonObject> match) {
        if (match.test(node)) {
            List<JsonObject> path = new ArrayList<>();
            path.add(node);
            return path;
        }
        for (JsonElement child : node.getAsJsonArray("children")) {
            List<JsonObject> below = pathTo(child.getAsJsonObject(), match);
            if (below != null) {
                below.add(0, node);
                return below;
            }
        }
        return null;
    }
}
