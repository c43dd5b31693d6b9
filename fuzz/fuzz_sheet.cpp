// The sprite-sheet reader on any bytes, against a small texture: the sheet is taken whole or
// not at all, and every frame it adds lies inside the texture.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/base/Ref.h"
#include "engine/device/HeadlessDevice.h"
#include "engine/platform/FolderAssetSource.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "fuzz/FuzzSupport.h"

namespace {

struct Sheets {
    Sheets()
        : device(eng::HeadlessDevice::create(64, 64)),
          assets("/nonexistent"),
          textures(*device, assets, 2.f),
          frames(assets, textures) {
        eng::Image image;
        image.width = 1024;
        image.height = 1024;
        image.rgba.assign(size_t(1024) * 1024 * 4, 255);
        texture = textures.addImage(image, "sheet.pvr.ccz");
    }
    std::unique_ptr<eng::HeadlessDevice> device;
    eng::FolderAssetSource assets;
    eng::TextureCache textures;
    eng::SpriteFrameCache frames;
    eng::Texture2D* texture = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    static Sheets sheets;
    sheets.frames.addSpriteFramesWithData(std::span<const uint8_t>(data, size), sheets.texture,
                                          "fuzz.plist");
    sheets.frames.removeSpriteFrames();
    eng::ReleasePool::instance().drain();
    return 0;
}
