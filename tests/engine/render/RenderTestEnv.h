#pragma once
// What a render test needs: a headless device, a throw-away asset root, the texture and
// sprite-frame caches installed in services(), a log that keeps its lines, and helpers to
// make small pictures and read pixels back at design points.

#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Services.h"
#include "engine/core/Node.h"
#include "engine/device/HeadlessDevice.h"
#include "engine/device/Image.h"
#include "engine/platform/FolderAssetSource.h"
#include "engine/platform/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/platform/ScratchDir.h"

namespace eng::test {

inline constexpr Color4B kRed{255, 0, 0, 255};
inline constexpr Color4B kGreen{0, 255, 0, 255};
inline constexpr Color4B kBlue{0, 0, 255, 255};
inline constexpr Color4B kWhite{255, 255, 255, 255};
inline constexpr Color4B kBlack{0, 0, 0, 255};

inline Image solidImage(int w, int h, Color4B c) {
    Image img{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = c.r;
        img.rgba[i + 1] = c.g;
        img.rgba[i + 2] = c.b;
        img.rgba[i + 3] = c.a;
    }
    return img;
}

inline Color4B pixelAt(const Image& img, int x, int y) {
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

inline void setPixel(Image& img, int x, int y, Color4B c) {
    uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

/// A picture split into four coloured quarters (top-left, top-right, bottom-left, bottom-right
/// as seen on screen, rows top to bottom).
inline Image quadrantImage(int w, int h, Color4B tl, Color4B tr, Color4B bl, Color4B br) {
    Image img = solidImage(w, h, tl);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            setPixel(img, x, y, y < h / 2 ? (x < w / 2 ? tl : tr) : (x < w / 2 ? bl : br));
    return img;
}

/// The picture turned 90 degrees clockwise, as a sheet packer stores a rotated frame.
inline Image rotatedClockwise(const Image& src) {
    Image out = solidImage(src.height, src.width, {});
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x)
            setPixel(out, src.height - 1 - y, x, pixelAt(src, x, y));
    return out;
}

/// Copies `src` into `dst` with its top-left corner at (x, y).
inline void blit(Image& dst, const Image& src, int x, int y) {
    for (int sy = 0; sy < src.height; ++sy)
        for (int sx = 0; sx < src.width; ++sx) setPixel(dst, x + sx, y + sy, pixelAt(src, sx, sy));
}

/// The bytes of a ".pvr.ccz" file holding `img`: a "CCZ!" header, then a zlib stream of a
/// PVR v3 header (RGBA8888, no metadata) and the pixels. `tweak` may damage the PVR bytes
/// before they are packed.
inline std::vector<uint8_t> makePvrCcz(
    const Image& img, const std::function<void(std::vector<uint8_t>&)>& tweak = {}) {
    std::vector<uint8_t> pvr(52 + img.rgba.size(), 0);
    auto le32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) pvr[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    le32(0, 0x03525650);
    const uint8_t format[8] = {'r', 'g', 'b', 'a', 8, 8, 8, 8};
    std::memcpy(&pvr[8], format, 8);
    le32(24, static_cast<uint32_t>(img.height));
    le32(28, static_cast<uint32_t>(img.width));
    le32(32, 1);
    le32(36, 1);
    le32(40, 1);
    le32(44, 1);
    std::memcpy(&pvr[52], img.rgba.data(), img.rgba.size());
    if (tweak)
        tweak(pvr);

    uLongf packedSize = compressBound(static_cast<uLong>(pvr.size()));
    std::vector<uint8_t> out(16 + packedSize, 0);
    std::memcpy(out.data(), "CCZ!", 4);
    out[7] = 2;  // version 2, zlib compression (type 0)
    const auto total = static_cast<uint32_t>(pvr.size());
    for (int i = 0; i < 4; ++i) out[12 + i] = static_cast<uint8_t>(total >> (24 - 8 * i));
    compress(out.data() + 16, &packedSize, pvr.data(), static_cast<uLong>(pvr.size()));
    out.resize(16 + packedSize);
    return out;
}

inline std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<uint8_t> fixture(const std::string& name) {
    return readFile(std::string(TESS_TEST_DATA) + "/render/" + name);
}

inline std::vector<uint8_t> bytesOf(const std::string& s) {
    return {s.begin(), s.end()};
}

/// A headless canvas of `designSize` points at `scale` pixels per point, with the caches and
/// the log installed in services() for the test's lifetime.
class RenderEnv {
  public:
    explicit RenderEnv(Size designSize = {32, 32}, float scale = 2.f)
        : design_(designSize), scale_(scale), root_(dir_.path()) {
        device_ = HeadlessDevice::create(static_cast<int>(designSize.width * scale),
                                         static_cast<int>(designSize.height * scale));
        device_->setViewport({designSize, scale, {}});
        assets_ = std::make_unique<FolderAssetSource>(root_.string());
        textures_ = std::make_unique<TextureCache>(*device_, *assets_, scale);
        frames_ = std::make_unique<SpriteFrameCache>(*assets_, *textures_);
        log_.setSink([this](Log::Level, const std::string& line) { lines_.push_back(line); });
        saved_ = services();
        services().device = device_.get();
        services().assets = assets_.get();
        services().textures = textures_.get();
        services().frames = frames_.get();
        services().log = &log_;
    }
    ~RenderEnv() {
        // Sprites made by the test hold textures: let them go while the device still exists.
        ReleasePool::instance().drain();
        services() = saved_;
    }
    RenderEnv(const RenderEnv&) = delete;
    RenderEnv& operator=(const RenderEnv&) = delete;

    HeadlessDevice& device() { return *device_; }
    TextureCache& textures() { return *textures_; }
    SpriteFrameCache& frames() { return *frames_; }
    FolderAssetSource& assets() { return *assets_; }
    const std::filesystem::path& root() const { return root_; }

    /// Writes `bytes` to the asset `name`.
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::filesystem::create_directories((root_ / name).parent_path());
        std::ofstream(root_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    /// Draws `root` (its own transform included) over `clear` and reads the frame back.
    Image render(Node& root, Color4B clear = kBlack) {
        device_->beginFrame(clear);
        root.visit(*device_, Affine::identity(), 255);
        device_->endFrame();
        return device_->readPixels();
    }

    /// The pixel that covers design point `p` (y up) in a frame from render().
    Color4B at(const Image& frame, Vec2 p) const {
        const int x = static_cast<int>(p.x * scale_);
        const int y = static_cast<int>((design_.height - p.y) * scale_);
        return pixelAt(frame, x, y);
    }

    /// Log lines written so far ("tag: message").
    const std::vector<std::string>& lines() const { return lines_; }
    void clearLines() { lines_.clear(); }
    /// Number of lines containing `text`.
    int linesWith(const std::string& text) const {
        int n = 0;
        for (const auto& l : lines_) n += l.find(text) != std::string::npos;
        return n;
    }

  private:
    Size design_;
    float scale_;
    testing::ScratchDir dir_;
    std::filesystem::path root_;
    std::unique_ptr<HeadlessDevice> device_;
    std::unique_ptr<FolderAssetSource> assets_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<SpriteFrameCache> frames_;
    Log log_;
    std::vector<std::string> lines_;
    Services saved_;
};

}  // namespace eng::test
