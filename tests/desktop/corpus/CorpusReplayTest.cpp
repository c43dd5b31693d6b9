// The safety net under changes of structure: seeded runs kept in tests/data/corpus (both bots,
// the rewarded continue, the shop with purchases, the pause, background and foreground) must
// replay to the same dump and the same last frame, byte for byte and pixel for pixel.
//
// A change meant to alter what the game does writes the expectations again with
//   TESS_CORPUS_UPDATE=1 build/tests/test_desktop_corpus
// and names the difference in its commit.

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/desktop/ProgramRunner.h"

namespace {

namespace fs = std::filesystem;

const fs::path corpusDir = fs::path(TESS_TEST_DATA) / "corpus";

/// Frames run after a recording's last input, so what it set going is seen to its end.
constexpr int framesAfter = 90;

/// Width, height and a 64-bit FNV-1a hash of a PNG's RGBA pixels, as one line of text; empty
/// when the file cannot be decoded. Pixels rather than file bytes, so another PNG encoder
/// writing the same picture still matches.
std::string pixelDigest(const fs::path& png) {
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    if (!loaded)
        return "";
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba)
        return "";
    std::uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch;
        for (int i = 0; i < rgba->w * 4; ++i) {
            hash ^= row[i];
            hash *= 1099511628211ull;
        }
    }
    const std::string line =
        std::to_string(rgba->w) + "x" + std::to_string(rgba->h) + " " + std::to_string(hash) + "\n";
    SDL_FreeSurface(rgba);
    return line;
}

std::vector<fs::path> recordings() {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(corpusDir))
        if (entry.path().extension() == ".txt")
            found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

class CorpusReplayTest : public ::testing::TestWithParam<fs::path> {
  protected:
    ProgramDir scratch;
};

TEST_P(CorpusReplayTest, ReplaysToTheSameDumpAndFrame) {
    const fs::path recording = GetParam();
    const fs::path dump = scratch.path() / "dump.json";
    const fs::path shot = scratch.path() / "last.png";
    std::string errors;
    ASSERT_EQ(runProgram({"--headless", "--replay", recording.string(), "--frames",
                          std::to_string(framesAfter), "--dump", dump.string(), "--screenshot",
                          shot.string()},
                         nullptr, &errors),
              0)
        << errors;
    const std::string dumped = readAll(dump);
    const std::string pixels = pixelDigest(shot);
    ASSERT_FALSE(dumped.empty());
    ASSERT_FALSE(pixels.empty());

    fs::path expectedDump = recording;
    expectedDump.replace_extension(".dump.json");
    fs::path expectedPixels = recording;
    expectedPixels.replace_extension(".pixels");
    if (const char* update = std::getenv("TESS_CORPUS_UPDATE"); update && *update == '1') {
        std::ofstream(expectedDump, std::ios::binary) << dumped;
        std::ofstream(expectedPixels, std::ios::binary) << pixels;
        GTEST_SKIP() << "wrote " << expectedDump << " and " << expectedPixels;
    }
    // On a difference the new dump and frame stay beside the test's log for a look.
    const bool same = dumped == readAll(expectedDump) && pixels == readAll(expectedPixels);
    if (!same) {
        const fs::path keep = fs::temp_directory_path() / "tessavil-corpus-diff";
        fs::create_directories(keep);
        const std::string stem = recording.stem().string();
        fs::copy_file(dump, keep / (stem + ".dump.json"), fs::copy_options::overwrite_existing);
        fs::copy_file(shot, keep / (stem + ".png"), fs::copy_options::overwrite_existing);
        ADD_FAILURE() << recording.filename() << " no longer replays as recorded; its dump and "
                      << "last frame now are in " << keep;
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusReplayTest, ::testing::ValuesIn(recordings()),
                         [](const ::testing::TestParamInfo<fs::path>& info) {
                             std::string name = info.param.stem().string();
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
