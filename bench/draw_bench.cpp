// The headless device's cost for the kinds of quads the game draws, on the game's canvas
// (640 x 1138 pixels for 320 x 569 points) from a 2048 x 2048 sheet: a screen-sized picture
// opaque, faded the same way every frame, and fading a little more each frame; and 200 small
// sprites upright, turned, and faded. One iteration is one frame.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/device/HeadlessDevice.h"
#include "game/app/AppEntry.h"

namespace {

constexpr int kSheet = 2048;
constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};

struct Scene {
    Scene() : Scene(AppEntry::engineConfig()) {}
    explicit Scene(const eng::EngineConfig& game)
        : device(eng::HeadlessDevice::create(game.canvasWidth, game.canvasHeight)) {
        device->setViewport({{320, 569}, 2, {}});
        eng::Image sheet{kSheet, kSheet,
                         std::vector<uint8_t>(static_cast<size_t>(kSheet) * kSheet * 4)};
        // Opaque in the top half, translucent in the bottom, like backdrops and sprites.
        for (size_t i = 0; i < sheet.rgba.size(); i += 4) {
            const size_t texel = i / 4;
            sheet.rgba[i] = static_cast<uint8_t>(texel * 7);
            sheet.rgba[i + 1] = static_cast<uint8_t>(texel / kSheet);
            sheet.rgba[i + 2] = 180;
            sheet.rgba[i + 3] = texel / kSheet < kSheet / 2 ? 255 : static_cast<uint8_t>(texel);
        }
        texture = device->createTexture(sheet);
    }
    ~Scene() {
        if (texture)
            texture->release();
    }

    // A quad of `w` x `h` points centred on (x, y), turned by `degrees`, showing the sheet
    // region at (u, v) pixels at one texel per pixel.
    void addQuad(float x, float y, float w, float h, float degrees, float u, float v,
                 eng::Color4B color) {
        const float c = std::cos(degrees * std::numbers::pi_v<float> / 180);
        const float s = std::sin(degrees * std::numbers::pi_v<float> / 180);
        const float du = w * 2 / kSheet, dv = h * 2 / kSheet;
        const float corner[4][4] = {{-w / 2, -h / 2, 0, dv},
                                    {w / 2, -h / 2, du, dv},
                                    {w / 2, h / 2, du, 0},
                                    {-w / 2, h / 2, 0, 0}};
        const int base = static_cast<int>(vertices.size());
        for (const auto& k : corner) {
            vertices.push_back({{x + k[0] * c + k[1] * s, y - k[0] * s + k[1] * c},
                                color,
                                u / kSheet + k[2],
                                v / kSheet + k[3]});
        }
        for (int i : kIndices) indices.push_back(base + i);
    }

    void frame() {
        device->beginFrame({0, 0, 0, 255});
        device->drawTriangles(texture, vertices.data(), static_cast<int>(vertices.size()),
                              indices.data(), static_cast<int>(indices.size()),
                              eng::BlendMode::Alpha);
        device->endFrame();
    }

    std::unique_ptr<eng::HeadlessDevice> device;
    eng::DeviceTexture* texture = nullptr;
    std::vector<eng::Vertex> vertices;
    std::vector<int> indices;
};

// A backdrop 800 points tall, as the game's, centred on the screen.
void BM_Picture(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    Scene scene;
    uint8_t alpha = mode == 0 ? 255 : 70;
    for (auto _ : state) {
        scene.vertices.clear();
        scene.indices.clear();
        if (mode == 2)
            alpha = static_cast<uint8_t>(alpha == 70 ? 200 : alpha - 1);
        scene.addQuad(160, 284.5f, 320, 800, 0, 0, 0, {255, 255, 255, alpha});
        scene.frame();
    }
}
BENCHMARK(BM_Picture)
    ->ArgName("opaque0_faded1_fading2")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond);

// 200 sprites of 20 x 20 points spread over the screen, from the sheet's translucent half.
void BM_Sprites(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    Scene scene;
    for (int i = 0; i < 200; ++i) {
        const float x = 20 + static_cast<float>((i * 37) % 280);
        const float y = 20 + static_cast<float>((i * 53) % 520);
        const float degrees = mode == 1 ? 30.f : 0.f;
        const uint8_t alpha = mode == 2 ? 128 : 255;
        scene.addQuad(x, y, 20, 20, degrees, static_cast<float>((i % 40) * 48),
                      1100 + static_cast<float>((i / 40) * 48), {255, 255, 255, alpha});
    }
    for (auto _ : state) scene.frame();
}
BENCHMARK(BM_Sprites)
    ->ArgName("upright0_turned1_faded2")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::runBenchmarks(argc, argv))
        return 1;
    return 0;
}
