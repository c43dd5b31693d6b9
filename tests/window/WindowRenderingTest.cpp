// The window program under a virtual X display with Mesa: SDL's opengles2 renderer, the one a
// phone draws with, shows the menu, a volley and the shop as the software renderer does, and a
// GL context lost in the middle of play comes back drawing what it drew before.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <thread>

#include "tests/desktop/ProgramRunner.h"

namespace {

// Every moment starts from a fresh save with seed 1 in the window's portrait shape.
const char* const kHeader = "tessavil-input 1\nseed 1\nvisible 320 569\n";

struct Moment {
    const char* name;
    const char* events;  // after the header
    int framesAfter;     // frames run after the last event, the last one shot
};

const Moment kMoments[] = {
    {"menu", "", 300},
    {"volley",
     "120 down 160 235\n120 up 160 235\n300 down 150 300\n303 move 160 320\n"
     "306 up 160 330\n",
     40},
    {"shop", "120 down 280 70\n120 up 280 70\n", 120},
};

// The PNG's pixels as RGBA; empty when it cannot be read.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

Picture load(const std::filesystem::path& path) {
    Picture picture;
    SDL_Surface* read = IMG_Load(path.string().c_str());
    if (!read)
        return picture;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(read);
    if (!rgba)
        return picture;
    picture.width = rgba->w;
    picture.height = rgba->h;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        picture.rgba.insert(picture.rgba.end(), row, row + rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    return picture;
}

// Peak signal-to-noise ratio of the colour channels in dB; infinite for equal pictures.
double psnr(const Picture& a, const Picture& b) {
    double squares = 0;
    size_t samples = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            const double d = double(a.rgba[i + c]) - double(b.rgba[i + c]);
            squares += d * d;
            ++samples;
        }
    }
    if (squares == 0)
        return std::numeric_limits<double>::infinity();
    return 10 * std::log10(255.0 * 255.0 / (squares / samples));
}

class WindowRendering : public ::testing::Test {
  protected:
    // Runs the window program on `script` with `renderer` and returns its last frame.
    Picture shoot(const std::string& name, const std::string& script, int framesAfter,
                  const std::string& renderer) {
        const auto file = dir.path() / (name + ".txt");
        std::ofstream(file) << kHeader << script;
        const auto shot = dir.path() / (name + "-" + renderer + ".png");
        std::string out, err;
        int status = 0;
        // On two loaded cores the virtual display now and then refuses a connection ("x11 not
        // available") after several windows of this process came and went; the display, not
        // the game, is at fault, so such a run is tried again, a few times at most.
        for (int attempt = 0; attempt < 3; ++attempt) {
            status = runProgram({"--renderer", renderer, "--replay", file.string(), "--frames",
                                 std::to_string(framesAfter), "--screenshot", shot.string()},
                                &out, &err);
            if (status == 0 || err.find("no display could be opened") == std::string::npos)
                break;
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        EXPECT_EQ(status, 0) << err;
        EXPECT_NE(out.find("renderer: " + renderer + "\n"), std::string::npos) << out;
        return load(shot);
    }

    ProgramDir dir;
};

TEST_F(WindowRendering, OpenGles2DrawsEachScreenAsTheSoftwareRendererDoes) {
    for (const Moment& m : kMoments) {
        const Picture software = shoot(m.name, m.events, m.framesAfter, "software");
        const Picture gles = shoot(m.name, m.events, m.framesAfter, "opengles2");
        ASSERT_FALSE(software.rgba.empty()) << m.name;
        ASSERT_EQ(gles.width, software.width) << m.name;
        ASSERT_EQ(gles.height, software.height) << m.name;
        const double db = psnr(gles, software);
        std::printf("%s: opengles2 against software: PSNR %.1f dB\n", m.name, db);
        EXPECT_GE(db, 35.0) << m.name;
    }
}

TEST_F(WindowRendering, AContextLostInPlayComesBackDrawingWhatItDrewBefore) {
    const Moment& volley = kMoments[1];
    // The loss comes with the ball in flight; the window draws every frame, so the frames
    // between the loss and the shot are drawn from the textures made again.
    // Both runs end at the same frame: the loss is no input of the game's.
    const std::string plain = std::string(volley.events) + "330 end\n";
    const std::string lost = std::string(volley.events) + "320 contextlost\n330 end\n";
    for (const char* renderer : {"opengles2", "software"}) {
        const Picture without = shoot("plain", plain, volley.framesAfter, renderer);
        const Picture after = shoot("lost", lost, volley.framesAfter, renderer);
        ASSERT_FALSE(without.rgba.empty()) << renderer;
        ASSERT_EQ(after.rgba.size(), without.rgba.size()) << renderer;
        EXPECT_TRUE(after.rgba == without.rgba)
            << renderer << ": PSNR " << psnr(after, without) << " dB after the loss";
    }
}

}  // namespace
