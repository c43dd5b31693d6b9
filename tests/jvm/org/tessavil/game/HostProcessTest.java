package org.tessavil.game;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.Test;

/**
 * The host's lifetime and its refusals, each in a VM of its own (HostProcess): the exit while
 * the game's thread is inside frames(), a start from another thread meanwhile, and a start
 * that cannot work, which says why in one line.
 */
public class HostProcessTest {
    /** What a HostProcess run left behind. */
    private static final class Run {
        int status;
        String out;
        List<String> hostLines;
        String err;
    }

    @Test(timeout = 240_000)
    public void theVmExitsCleanlyWhileTheGamesThreadIsInsideFrames() throws Exception {
        // The tear-down races the game's thread: a few runs give it more chances to lose.
        for (int i = 0; i < 3; ++i) {
            Path save = Files.createTempDirectory("tessavil-exit-");
            try {
                Run run = run("exit-while-running", save.toString());
                assertEquals(run.err, 0, run.status);
                assertEquals(run.err, List.of(), run.hostLines);
            } finally {
                try (Stream<Path> files = Files.walk(save)) {
                    files.sorted(Comparator.reverseOrder()).forEach(path -> path.toFile().delete());
                }
            }
        }
    }

    @Test(timeout = 240_000)
    public void aStartFromAnotherThreadWhileACallRunsIsRefused() throws Exception {
        Run run = run("start-while-running");
        assertEquals(run.err, 0, run.status);
        assertEquals("second start: false", run.out.trim());
        assertEquals(run.err, List.of("W/jni: GameHost.start: another call of the game is in "
                + "progress; refused"), run.hostLines);
    }

    @Test(timeout = 240_000)
    public void aStartThatCannotWorkReturnsFalseWithOneLineSayingWhy() throws Exception {
        Path empty = Files.createTempDirectory("tessavil-no-sheet-");
        Path nowhere = empty.resolve("nowhere");
        String assets = System.getProperty("tessavil.assets");
        String[][] cases = {
            {nowhere.toString(), "", "the asset folder " + nowhere + " does not exist"},
            {empty.toString(), "", "without the sprite sheet home_page.plist in " + empty},
            {"null", "", "the asset folder is null"},
            {assets, "null", "the save folder is null"},
        };
        try {
            for (String[] c : cases) {
                Run run = run("start", c[0], c[1]);
                assertEquals(run.err, 0, run.status);
                assertEquals(c[2], "start: false", run.out.trim());
                assertEquals(c[2] + ": " + run.err, 1, run.hostLines.size());
                assertTrue(run.hostLines.get(0), run.hostLines.get(0).contains(c[2]));
            }
        } finally {
            Files.delete(empty);
        }
    }

    /** Runs HostProcess with `args` in a new VM of this one's settings, within a minute. */
    private static Run run(String... args) throws IOException, InterruptedException {
        List<String> command = new ArrayList<>(List.of(
                Path.of(System.getProperty("java.home"), "bin", "java").toString(),
                "-Xmx256m",
                "-Djava.library.path=" + System.getProperty("java.library.path"),
                "-Dtessavil.assets=" + System.getProperty("tessavil.assets"),
                "-cp", System.getProperty("java.class.path"),
                "org.tessavil.game.HostProcess"));
        command.addAll(Arrays.asList(args));
        Path out = Files.createTempFile("tessavil-host-out-", ".txt");
        Path err = Files.createTempFile("tessavil-host-err-", ".txt");
        try {
            Process process = new ProcessBuilder(command)
                    .redirectOutput(out.toFile()).redirectError(err.toFile()).start();
            if (!process.waitFor(60, TimeUnit.SECONDS)) {
                process.destroyForcibly().waitFor();
                throw new AssertionError("HostProcess " + String.join(" ", args) + " hung");
            }
            Run run = new Run();
            run.status = process.exitValue();
            run.out = Files.readString(out, StandardCharsets.UTF_8);
            run.err = Files.readString(err, StandardCharsets.UTF_8);
            run.hostLines = run.err.lines().filter(line -> line.contains("GameHost."))
                    .collect(Collectors.toList());
            return run;
        } finally {
            Files.delete(out);
            Files.delete(err);
        }
    }
}
