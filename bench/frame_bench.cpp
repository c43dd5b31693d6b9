// A drawn play-scene frame against a bare SDL program drawing the same picture on the same
// renderer and output: every quad the game draws (background, the faded overlay, blocks and
// their pre-rendered numbers, balls, the copies where balls came home, particles, the head-up
// display) becomes one SDL_RenderCopy, or SDL_RenderCopyEx when turned or mirrored, of the same
// texture region with the same colour, opacity and blending. Before each measured pair the game
// draws the frame once through a device that notes its calls, which gives the bare program its
// list; then the game's frame and the bare one are drawn, which goes first alternating.
//
// A second, strong bare program draws the same list as a skilled SDL programmer would: each
// upright copy baked once at its size on screen with its colour and opacity, then drawn 1:1
// with plain blending (ratio frame-vs-strong-sdl). Its picture is compared with ours once per
// case and its figure printed only when they agree within kSamePictureTolerance.
//
// Headless (SDL's software renderer on the game's canvas, timed as processor time of the
// thread, which a busy machine disturbs far less), and in a window when a display is
// there (SDL picks the renderer, as the program lets it); without one the window cases are
// skipped with a message. In a window the game is held against the stronger of the two bare
// programs at each size (ratio window-vs-bare-sdl): on a GL renderer baking costs more than it
// saves from a few balls on, and the plain program is the stronger one; both figures are printed
// too (window-vs-plain-sdl, window-vs-strong-sdl). There the plain program puts its upright
// copies on whole pixels as ours does, both pictures are read back before they are shown and
// compared with ours, and the six orders of the three draws take turns.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/PlaySupport.h"
#include "engine/device/ForwardingDevice.h"
#include "engine/device/SdlRendererDevice.h"
#include "engine/device/SdlTexture.h"
#include "engine/device/SdlWindowDevice.h"

namespace {

constexpr int kWarmUpFrames = 60;
constexpr int kWarmUpFramesPerDraw = 10;

// One draw call of the game as it reached the device.
struct Call {
    eng::DeviceTexture* texture = nullptr;
    eng::BlendMode blend = eng::BlendMode::Alpha;
    std::vector<eng::Vertex> vertices;
    std::vector<int> indices;
};

// Passes everything on to the engine's device and, while `recording`, keeps a copy of each draw
// call. What the game keeps per device (label pictures) is kept for the engine's device, so
// drawing through the tap makes none of it again.
class TapDevice : public eng::ForwardingDevice {
  public:
    using ForwardingDevice::ForwardingDevice;

    void beginFrame(eng::Color4B clear) override {
        if (recording)
            calls.clear();
        ForwardingDevice::beginFrame(clear);
    }
    void drawTriangles(eng::DeviceTexture* texture, const eng::Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount, eng::BlendMode blend) override {
        if (recording) {
            Call call{texture, blend, {vertices, vertices + vertexCount}, {}};
            if (indices)
                call.indices.assign(indices, indices + indexCount);
            calls.push_back(std::move(call));
        }
        ForwardingDevice::drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
    }

    /// Design points (y up) to output pixels (y down), as the device maps them.
    SDL_FPoint toPixels(eng::Vec2 p) const {
        const eng::Vec2 pixel = letterbox().toPixels(p);
        return {pixel.x, pixel.y};
    }
    /// The letterbox the device clips to.
    SDL_Rect clip() const {
        const eng::Letterbox& box = letterbox();
        return {static_cast<int>(box.offset.x), static_cast<int>(box.offset.y),
                static_cast<int>(box.design.width * box.scale + 0.5f),
                static_cast<int>(box.design.height * box.scale + 0.5f)};
    }

    bool recording = false;
    std::vector<Call> calls;
};

// One quad as a bare program draws it.
struct Copy {
    SDL_Texture* texture = nullptr;  // null: a filled rectangle
    SDL_Rect src{};
    SDL_FRect dst{};
    double degrees = 0.0;
    int flip = SDL_FLIP_NONE;
    SDL_Color color{};
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    bool baked = false;  // the strong frame's: colour and size are in the texture
};

// Puts an upright copy on whole pixels: those whose centres it covers, as the game's drawing
// does.
void toWholePixels(Copy& c) {
    auto edge = [](float at) { return std::ceil(at - 0.5f); };
    const float x0 = edge(c.dst.x), x1 = edge(c.dst.x + c.dst.w);
    const float y0 = edge(c.dst.y), y1 = edge(c.dst.y + c.dst.h);
    c.dst = {x0, y0, x1 - x0, y1 - y0};
}

// The bare program's picture: the game's quads turned into copies.
class BareFrame {
  public:
    /// Rebuilds the list from the calls `tap` recorded, upright copies on whole pixels when
    /// `wholePixels`; returns false when a call held something other than quads (which the bare
    /// program could not draw the same).
    bool build(const TapDevice& tap, bool wholePixels) {
        wholePixels_ = wholePixels;
        copies_.clear();
        clip_ = tap.clip();
        bool allQuads = true;
        for (const Call& call : tap.calls) {
            auto* own = dynamic_cast<eng::SdlTexture*>(call.texture);
            const std::vector<int>& k = call.indices;
            if (k.size() % 6 != 0 || (call.texture && !own))
                allQuads = false;
            for (size_t i = 0; i + 6 <= k.size(); i += 6) {
                if (k[i + 3] != k[i] || k[i + 4] != k[i + 2]) {
                    allQuads = false;
                    continue;
                }
                addQuad(tap, call, own, {k[i], k[i + 1], k[i + 2], k[i + 5]});
            }
        }
        return allQuads;
    }

    void draw(SDL_Renderer* renderer) const {
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderSetClipRect(renderer, &clip_);
        for (const Copy& c : copies_) {
            if (!c.texture) {
                SDL_SetRenderDrawBlendMode(renderer, c.blend);
                SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
                SDL_RenderFillRectF(renderer, &c.dst);
                continue;
            }
            SDL_SetTextureBlendMode(c.texture, c.blend);
            SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
            SDL_SetTextureAlphaMod(c.texture, c.color.a);
            if (c.degrees == 0.0 && c.flip == SDL_FLIP_NONE) {
                SDL_RenderCopyF(renderer, c.texture, &c.src, &c.dst);
            } else {
                SDL_RenderCopyExF(renderer, c.texture, &c.src, &c.dst, c.degrees, nullptr,
                                  static_cast<SDL_RendererFlip>(c.flip));
            }
        }
    }

    size_t size() const { return copies_.size(); }
    const std::vector<Copy>& copies() const { return copies_; }
    const SDL_Rect& clip() const { return clip_; }

  private:
    // Corners bottom-left, bottom-right, top-right, top-left, as the game builds its quads.
    void addQuad(const TapDevice& tap, const Call& call, eng::SdlTexture* own,
                 const std::array<int, 4>& corner) {
        const eng::Vertex& bl = call.vertices[static_cast<size_t>(corner[0])];
        const eng::Vertex& br = call.vertices[static_cast<size_t>(corner[1])];
        const eng::Vertex& tr = call.vertices[static_cast<size_t>(corner[2])];
        const eng::Vertex& tl = call.vertices[static_cast<size_t>(corner[3])];
        if (bl.color.a == 0)
            return;
        const SDL_FPoint p0 = tap.toPixels(bl.pos), p1 = tap.toPixels(br.pos);
        const SDL_FPoint p2 = tap.toPixels(tr.pos), p3 = tap.toPixels(tl.pos);
        const float w = std::hypot(p1.x - p0.x, p1.y - p0.y);
        const float h = std::hypot(p3.x - p0.x, p3.y - p0.y);
        const float cx = (p0.x + p2.x) / 2, cy = (p0.y + p2.y) / 2;
        Copy c;
        c.dst = {cx - w / 2, cy - h / 2, w, h};
        c.degrees = std::atan2(p1.y - p0.y, p1.x - p0.x) * 180.0 / std::numbers::pi;
        if (std::fabs(c.degrees) < 1e-3)
            c.degrees = 0.0;
        c.color = {bl.color.r, bl.color.g, bl.color.b, bl.color.a};
        c.blend = call.blend == eng::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        if (own) {
            c.texture = own->sdlTexture();
            const float tw = static_cast<float>(own->pixelWidth());
            const float th = static_cast<float>(own->pixelHeight());
            const float u0 = std::min(bl.u, br.u) * tw, u1 = std::max(bl.u, br.u) * tw;
            const float v0 = std::min(tl.v, bl.v) * th, v1 = std::max(tl.v, bl.v) * th;
            c.src = {static_cast<int>(std::lround(u0)), static_cast<int>(std::lround(v0)),
                     std::max(1, static_cast<int>(std::lround(u1 - u0))),
                     std::max(1, static_cast<int>(std::lround(v1 - v0)))};
            c.flip =
                (br.u < bl.u ? SDL_FLIP_HORIZONTAL : 0) | (tl.v > bl.v ? SDL_FLIP_VERTICAL : 0);
        }
        if (wholePixels_ && c.degrees == 0.0)
            toWholePixels(c);
        copies_.push_back(c);
    }

    std::vector<Copy> copies_;
    SDL_Rect clip_{};
    bool wholePixels_ = false;
};

// The same picture as a skilled SDL programmer draws it: every upright copy baked once into a
// texture at its size on screen with its colour and opacity applied, then drawn 1:1 with plain
// blending, so SDL blits without its modulating blitters or its stretcher. Turned or mirrored
// copies and filled rectangles are drawn as the bare frame draws them. Baking is not timed; the
// bakes are kept across frames (dropped all at once past a bound).
class StrongFrame {
  public:
    explicit StrongFrame(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~StrongFrame() { dropBakes(); }
    StrongFrame(const StrongFrame&) = delete;
    StrongFrame& operator=(const StrongFrame&) = delete;

    /// Turns `bare`'s copies into baked ones, baking those not seen before; not timed.
    void build(const BareFrame& bare) {
        if (bakes_.size() > kMaxBakes)
            dropBakes();
        clip_ = bare.clip();
        copies_.clear();
        for (Copy c : bare.copies()) {
            if (c.degrees == 0.0)
                toWholePixels(c);
            const int w = static_cast<int>(c.dst.w), h = static_cast<int>(c.dst.h);
            if (c.texture && c.degrees == 0.0 && c.flip == SDL_FLIP_NONE && w > 0 && h > 0) {
                if (SDL_Texture* baked = bake(c, w, h)) {
                    c.texture = baked;
                    c.src = {0, 0, w, h};
                    c.dst.w = static_cast<float>(w);
                    c.dst.h = static_cast<float>(h);
                    c.color = {255, 255, 255, 255};
                    c.baked = true;
                }
            }
            copies_.push_back(c);
        }
    }

    void draw() const {
        SDL_Renderer* renderer = renderer_;
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderSetClipRect(renderer, &clip_);
        for (const Copy& c : copies_) {
            if (!c.texture) {
                SDL_SetRenderDrawBlendMode(renderer, c.blend);
                SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
                SDL_RenderFillRectF(renderer, &c.dst);
            } else if (c.baked) {
                SDL_RenderCopyF(renderer, c.texture, nullptr, &c.dst);
            } else {
                SDL_SetTextureBlendMode(c.texture, c.blend);
                SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
                SDL_SetTextureAlphaMod(c.texture, c.color.a);
                SDL_RenderCopyExF(renderer, c.texture, &c.src, &c.dst, c.degrees, nullptr,
                                  static_cast<SDL_RendererFlip>(c.flip));
            }
        }
    }

    size_t baked() const { return bakes_.size(); }

  private:
    static constexpr size_t kMaxBakes = 4096;

    struct Key {
        SDL_Texture* texture;
        int x, y, sw, sh, w, h;
        uint32_t color;
        int blend;
        bool operator<(const Key& o) const {
            return std::tie(texture, x, y, sw, sh, w, h, color, blend) <
                   std::tie(o.texture, o.x, o.y, o.sw, o.sh, o.w, o.h, o.color, o.blend);
        }
    };

    SDL_Texture* bake(const Copy& c, int w, int h) {
        const Key key{c.texture,
                      c.src.x,
                      c.src.y,
                      c.src.w,
                      c.src.h,
                      w,
                      h,
                      (uint32_t{c.color.r} << 24) | (uint32_t{c.color.g} << 16) |
                          (uint32_t{c.color.b} << 8) | c.color.a,
                      static_cast<int>(c.blend)};
        if (auto it = bakes_.find(key); it != bakes_.end())
            return it->second;
        Uint32 format = SDL_PIXELFORMAT_ARGB8888;
        SDL_QueryTexture(c.texture, &format, nullptr, nullptr, nullptr);
        SDL_Texture* baked = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!baked)
            return nullptr;
        SDL_Texture* target = SDL_GetRenderTarget(renderer_);
        SDL_SetRenderTarget(renderer_, baked);
        SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(c.texture, c.color.a);
        SDL_RenderCopy(renderer_, c.texture, &c.src, nullptr);
        SDL_SetRenderTarget(renderer_, target);
        SDL_SetTextureBlendMode(baked, c.blend);
        bakes_[key] = baked;
        return baked;
    }

    void dropBakes() {
        for (auto& [key, texture] : bakes_) SDL_DestroyTexture(texture);
        bakes_.clear();
    }

    SDL_Renderer* renderer_;
    std::map<Key, SDL_Texture*> bakes_;
    std::vector<Copy> copies_;
    SDL_Rect clip_{};
};

// The renderer's whole output as RGBA bytes.
std::vector<uint8_t> readOutput(SDL_Renderer* renderer) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    SDL_RenderSetClipRect(renderer, nullptr);
    if (w <= 0 || h <= 0 ||
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0)
        pixels.clear();
    return pixels;
}

// Mean absolute difference per channel (colour only), 0..255; -1 when the sizes differ.
double meanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.empty())
        return -1.0;
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); i += 4) {
        for (size_t k = 0; k < 3; ++k) sum += std::abs(int{a[i + k]} - int{b[i + k]});
    }
    return sum / (static_cast<double>(a.size()) / 4 * 3);
}

// The strong program must draw our picture: at most this mean difference per channel.
constexpr double kSamePictureTolerance = 0.5;

struct Row {
    double ratio = 0.0;
    double oursUs = 0.0, bareUs = 0.0;
    double copies = 0.0;
    double strongRatio = 0.0, strongUs = 0.0;
    double difference = -1.0;       // of the strong program's picture from ours, per channel
    double plainRatio = 0.0;        // against the plain bare program
    double plainDifference = -1.0;  // of the plain program's picture from ours (window only)
};
// By output and ball count; the benchmark library may run a case more than once, the last run
// counts.
std::map<std::string, std::map<int, Row>> g_rows;

// In a window, once and untimed: ours kept offscreen and read back, each bare program's picture
// read from the window before it is shown (after that the swap leaves nothing defined to read).
void compareInWindow(eng::Engine& engine, TapDevice& tap, const BareFrame& bare,
                     const StrongFrame& strong, double& strongDifference, double& plainDifference) {
    auto* device = dynamic_cast<eng::SdlWindowDevice*>(&engine.device());
    if (!device)
        return;
    SDL_Renderer* renderer = device->sdlRenderer();
    device->keepNextFrame();
    engine.render(tap);
    const eng::Image mine = device->readPixels();
    strong.draw();
    SDL_RenderFlush(renderer);
    strongDifference = meanDifference(mine.rgba, readOutput(renderer));
    bare.draw(renderer);
    SDL_RenderFlush(renderer);
    plainDifference = meanDifference(mine.rgba, readOutput(renderer));
}

void measure(benchmark::State& state, bool window) {
    const int balls = static_cast<int>(state.range(0));
    // SDL would open a window that draws nowhere; that measures nothing worth knowing.
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    if (window && driver &&
        (SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "offscreen") == 0)) {
        state.SkipWithError(
            "no display: run under one (scripts/bench uses xvfb-run when installed)");
        return;
    }
    GameHarness::Options options;
    options.window = window;
    bench::BusyPlay play(balls, options);
    if (!play.game().engine().ok()) {
        state.SkipWithError(("no display (" + play.game().engine().error() + ")").c_str());
        return;
    }
    if (!play.ok()) {
        state.SkipWithError("the play scene did not come up");
        return;
    }
    eng::Engine& engine = play.game().engine();
    auto* device = dynamic_cast<eng::SdlRendererDevice*>(&engine.device());
    SDL_Renderer* renderer = device ? device->sdlRenderer() : nullptr;
    if (!renderer) {
        state.SkipWithError("the engine's device has no SDL renderer");
        return;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0 && info.name)
        state.SetLabel(info.name);
    TapDevice tap(engine.device());
    for (int i = 0; i < kWarmUpFrames; ++i) {
        play.refill();
        play.frame(false);
        if (i % kWarmUpFramesPerDraw == 0)
            engine.render(tap);
    }
    BareFrame bare;
    StrongFrame strong(renderer);
    std::vector<double> ours, plain, strongUs, copies;
    double difference = -1.0, plainDifference = -1.0;
    int turn = 0;
    bool allQuads = true;
    for (auto _ : state) {
        play.refill();
        play.frame(false);
        tap.recording = true;
        engine.render(tap);
        tap.recording = false;
        // A GL renderer filters a copy at a fractional place into another picture (2 to 4 of
        // 255 off per channel against ours): in a window the bare program uses whole pixels too.
        allQuads &= bare.build(tap, window);
        strong.build(bare);
        copies.push_back(static_cast<double>(bare.size()));
        if (difference < 0 && !window) {
            // Once, untimed: the strong program's picture against ours.
            engine.render(tap);
            SDL_RenderFlush(renderer);
            const std::vector<uint8_t> mine = readOutput(renderer);
            strong.draw();
            SDL_RenderFlush(renderer);
            difference = meanDifference(mine, readOutput(renderer));
        }
        if (difference < 0 && window)
            compareInWindow(engine, tap, bare, strong, difference, plainDifference);
        // SDL's software renderer works on this thread alone; a window's may not.
        auto timed = [window](auto&& f) {
            return window ? bench::timeUs(f) : bench::threadCpuUs(f);
        };
        auto drawOurs = [&] {
            ours.push_back(timed([&] {
                engine.render(tap);
                SDL_RenderFlush(renderer);
            }));
        };
        auto drawBare = [&] {
            plain.push_back(timed([&] {
                bare.draw(renderer);
                if (window)
                    SDL_RenderPresent(renderer);
                SDL_RenderFlush(renderer);
            }));
        };
        auto drawStrong = [&] {
            strongUs.push_back(timed([&] {
                strong.draw();
                if (window)
                    SDL_RenderPresent(renderer);
                SDL_RenderFlush(renderer);
            }));
        };
        // Each goes first, second and third in turn. In a window the one that follows another
        // pays for what that one left the GL driver and the display to finish, which with the
        // strong program's many small textures costs up to a third of a frame: there the six
        // orders take turns, so each follows each of the others as often.
        const std::array<std::function<void()>, 3> draws{drawOurs, drawBare, drawStrong};
        static constexpr std::array<std::array<int, 3>, 6> kOrders{
            {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {2, 1, 0}, {1, 0, 2}}};
        for (int k = 0; k < 3; ++k)
            draws[static_cast<size_t>(kOrders[static_cast<size_t>(turn)][k])]();
        turn = (turn + 1) % (window ? 6 : 3);
        state.SetIterationTime(ours.back() / 1e6);
    }
    if (!allQuads)
        state.SetLabel("some draws were not quads; the bare frame leaves them out");
    // A window's bare program is the stronger of the two at this size (see the top of this
    // file): the one against which we come out worse.
    Row row{window ? std::max(bench::pairedRatio(ours, strongUs), bench::pairedRatio(ours, plain))
                   : bench::pairedRatio(ours, plain),
            bench::median(ours),
            bench::median(plain),
            bench::mean(copies),
            bench::pairedRatio(ours, strongUs),
            bench::median(strongUs),
            difference,
            bench::pairedRatio(ours, plain),
            plainDifference};
    state.counters["strong_us"] = row.strongUs;
    state.counters["strong_ratio"] = row.strongRatio;
    state.counters["ours_us"] = row.oursUs;
    state.counters["bare_us"] = row.bareUs;
    state.counters["ratio"] = row.ratio;
    state.counters["copies"] = row.copies;
    g_rows[window ? "window" : "frame"][balls] = row;
}

void BM_FrameVsBare(benchmark::State& state) {
    measure(state, false);
}
void BM_WindowVsBare(benchmark::State& state) {
    measure(state, true);
}

// The ball counts of the play scene, each for a fixed number of frames.
void ballCounts(benchmark::internal::Benchmark* b) {
    for (int balls : {1, 50, 200, 300, 1000}) b->Arg(balls);
    b->Iterations(60)->UseManualTime()->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_FrameVsBare)->Apply(ballCounts);
BENCHMARK(BM_WindowVsBare)->Apply(ballCounts);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::runBenchmarks(argc, argv))
        return 1;
    for (const auto& [output, rows] : g_rows) {
        std::printf(
            "\n%s: the game's drawn frame vs bare SDL copies of the same picture,"
            " median per frame; the ratio is the median of back-to-back pairs%s\n",
            output == "window" ? "window" : "headless",
            output == "window" ? " with the stronger program" : "");
        std::printf("%6s %8s %12s %12s %12s %8s %8s %10s %10s\n", "balls", "copies", "bare SDL",
                    "strong SDL", "ours", "ratio", "strong", "differs", "bare diff");
        for (const auto& [balls, row] : rows) {
            std::printf("%6d %8.0f %9.1f us %9.1f us %9.1f us %7.3fx %7.3fx %10.3f %10.3f\n", balls,
                        row.copies, row.bareUs, row.strongUs, row.oursUs, row.ratio,
                        row.strongRatio, row.difference, row.plainDifference);
        }
        std::printf(
            "strong SDL: each upright copy baked once at its size on screen with its colour and"
            " opacity, drawn 1:1 with plain blending; 'differs' is the mean difference of its"
            " picture from ours per colour channel (of 255; at most %.1f), 'bare diff' the bare"
            " program's (window only, -1 where not measured)\n",
            kSamePictureTolerance);
    }
    // A program that drew another picture would prove nothing: in a window each one's figure
    // is printed only when its picture agreed with ours.
    auto agrees = [](double difference) {
        return difference >= 0 && difference <= kSamePictureTolerance;
    };
    for (const auto& [output, rows] : g_rows) {
        for (const auto& [balls, row] : rows) {
            const bool window = output == "window";
            if (window && !(agrees(row.difference) && agrees(row.plainDifference))) {
                std::printf(
                    "window %d balls: a bare program's picture differs from ours or could"
                    " not be read; no ratio\n",
                    balls);
                continue;
            }
            if (row.ratio > 0)
                std::printf("ratio %s-vs-bare-sdl %d %.2f\n", output.c_str(), balls, row.ratio);
            if (window && row.plainRatio > 0)
                std::printf("ratio window-vs-plain-sdl %d %.2f\n", balls, row.plainRatio);
        }
    }
    for (const auto& [output, rows] : g_rows) {
        for (const auto& [balls, row] : rows) {
            if (row.strongRatio > 0 && agrees(row.difference) &&
                (output != "window" || agrees(row.plainDifference)))
                std::printf("ratio %s-vs-strong-sdl %d %.2f\n", output.c_str(), balls,
                            row.strongRatio);
        }
    }
    return 0;
}
