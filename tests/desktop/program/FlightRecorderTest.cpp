// Every run in a window keeps its input in the data folder's recordings, the last ten of them,
// each bounded, and any of them replays what the player saw.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/FlightRecorder.h"
#include "host/InputScript.h"
#include "host/RecordingFile.h"
#include "tests/desktop/ProgramRunner.h"

namespace {

namespace fs = std::filesystem;

class FlightRecorderTest : public ::testing::Test {
  protected:
    std::vector<fs::path> recordings() const {
        std::vector<fs::path> out;
        const fs::path folder = FlightRecorder::folderIn(save.string());
        if (fs::is_directory(folder)) {
            for (const auto& entry : fs::directory_iterator(folder)) out.push_back(entry.path());
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    InputScript parsed(const fs::path& path) const {
        InputScript script;
        std::string error;
        EXPECT_TRUE(InputScript::parse(readAll(path), script, error)) << path << ": " << error;
        return script;
    }

    ProgramDir scratch;
    fs::path dir{scratch.path()};
    fs::path save{dir / "save"};
};

TEST_F(FlightRecorderTest, AWindowRunReplaysHeadlessToTheSameState) {
    // The test's video driver is the dummy one: a real window that shows nowhere.
    const auto live = dir / "live.json";
    ASSERT_EQ(runProgram({"--autoplay", "--seed", "11", "--frames", "240", "--save-dir",
                          save.string(), "--dump", live.string()}),
              0);
    const auto kept = recordings();
    ASSERT_EQ(kept.size(), 1u);
    const InputScript script = parsed(kept[0]);
    EXPECT_EQ(script.seed, 11u);
    EXPECT_EQ(script.endFrame, 240);
    EXPECT_FALSE(script.events.empty()) << "the bot's tap on play";

    const auto replayed = dir / "replayed.json";
    ASSERT_EQ(runProgram({"--headless", "--replay", kept[0].string(), "--dump", replayed.string()}),
              0);
    const std::string a = readAll(live);
    const std::string b = readAll(replayed);
    // The node tree, the board and the saved progress; the sound device differs (a window has
    // one), so the audio part is left out.
    EXPECT_EQ(a.substr(0, a.find("\"audio\"")), b.substr(0, b.find("\"audio\"")));
    EXPECT_EQ(a.substr(a.find("\"board\"")), b.substr(b.find("\"board\"")));
}

TEST_F(FlightRecorderTest, TheLastTenRunsAreKept) {
    for (int run = 1; run <= 12; ++run) {
        ASSERT_EQ(runProgram({"--seed", std::to_string(run), "--frames", "2", "--save-dir",
                              save.string()}),
                  0);
    }
    const auto kept = recordings();
    ASSERT_EQ(kept.size(), size_t(FlightRecorder::kKept));
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(parsed(kept[i]).seed, i + 3) << kept[i];
    // Headless runs, replays and the gallery are not the player's: they record nothing.
    ASSERT_EQ(runProgram({"--headless", "--frames", "2", "--save-dir", save.string()}), 0);
    ASSERT_EQ(runProgram({"--gallery", "--frames", "2", "--save-dir", save.string()}), 0);
    ASSERT_EQ(runProgram({"--replay", kept.back().string()}), 0);
    EXPECT_EQ(recordings(), kept);
}

TEST(RecordingFileTest, ALimitedRecordingEndsWhereAFrameBeginsAndStillReplays) {
    const eng::testing::ScratchDir scratch;
    const std::string path = scratch / "limited.txt";
    InputScript header;
    header.visible = eng::Size(320, 569);
    const std::string head = header.header();
    RecordingFile file;
    std::string error;
    ASSERT_TRUE(file.open(path, head, long(head.size()) + 30, error)) << error;
    // 15 bytes a line: the limit is reached inside frame 11, whose lines all stay.
    file.write(10, "10 down 1 1.5\n");
    file.write(11, "11 move 2 2.5\n");
    file.write(11, "11 up 2 2.75\n");
    file.write(11, "11 down 3 3.5\n");
    EXPECT_TRUE(file.isOpen());
    file.write(12, "12 up 3 3.5\n");
    EXPECT_FALSE(file.isOpen());
    EXPECT_TRUE(file.full());
    file.write(13, "13 down 4 4\n");
    file.finish(20);
    EXPECT_EQ(readAll(path),
              head + "10 down 1 1.5\n11 move 2 2.5\n11 up 2 2.75\n11 down 3 3.5\n12 end\n");
    InputScript back;
    EXPECT_TRUE(InputScript::parse(readAll(path), back, error)) << error;
    EXPECT_EQ(back.endFrame, 12);
}

}  // namespace
