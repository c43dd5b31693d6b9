#pragma once
// The narrow seam between the engine and a drawing backend. Everything above it draws
// textured, coloured triangles in design points; the device maps design points to pixels.
// Backends: SDL window renderer and a headless software renderer (same rasteriser output).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Letterbox.h"
#include "engine/base/Ref.h"
#include "engine/device/Image.h"

namespace eng {

enum class BlendMode { Alpha, Additive };

/// A texture living on the device. Size is in pixels; the engine divides by the content scale.
class DeviceTexture : public Ref {
  public:
    /// Takes rows [firstRow, firstRow + rows) of a picture of `width` x `height` pixels,
    /// straight-alpha RGBA valid during the call only; false stops the source.
    using Rows =
        std::function<bool(int width, int height, int firstRow, int rows, const uint8_t* rgba)>;
    /// Gives the texture's pixels again to `rows`, top to bottom, for a device that lost them:
    /// a file read and decoded again a band at a time (a sheet is never whole in memory beside
    /// its texture), or a kept copy at once. False when they cannot all be had.
    using Source = std::function<bool(const Rows& rows)>;
    /// A source that gives `image`, kept with it, in one go (nothing when its pixels do not
    /// fill its size).
    static Source keptSource(Image image) {
        return [kept = std::make_shared<const Image>(std::move(image))](const Rows& rows) {
            const Image& i = *kept;
            return i.width > 0 && i.height > 0 &&
                   i.rgba.size() == static_cast<size_t>(i.width) * i.height * 4 &&
                   rows(i.width, i.height, 0, i.height, i.rgba.data());
        };
    }

    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;

    /// Where the pixels come from; a texture without a source is left empty when the device
    /// loses its textures, and its owner makes it anew (see RenderDevice::generation()).
    void setSource(Source source) { source_ = std::move(source); }
    /// See setSource.
    const Source& source() const { return source_; }

  private:
    Source source_;
};

/// One vertex: position in design points, colour (tint times opacity), texture coords 0..1.
struct Vertex {
    Vec2 pos;
    Color4B color;
    float u = 0.f, v = 0.f;
};

class RenderDevice {
  public:
    virtual ~RenderDevice() = default;

    /// Uploads pixels; returns a texture with one reference owned by the caller, or null on
    /// failure.
    virtual DeviceTexture* createTexture(const Image& image) = 0;
    /// The same in two steps, for a caller that spreads a big upload over frames: a texture of
    /// `width` x `height` whose pixels fillTexture must set before it is drawn (one reference
    /// owned by the caller). Null, and nothing logged, when the device has no such step.
    virtual DeviceTexture* createBlankTexture(int /*width*/, int /*height*/) { return nullptr; }
    /// Sets every pixel of `texture` (made by createBlankTexture) from `image`, of the same
    /// size; false when it cannot.
    virtual bool fillTexture(DeviceTexture& /*texture*/, const Image& /*image*/) { return false; }
    /// Sets rows [firstRow, firstRow + rows) of `texture` (made by createBlankTexture) from
    /// `rgba`, that many straight-alpha rows of the texture's width, for a picture decoded a
    /// band at a time; false when it cannot.
    virtual bool fillTextureRows(DeviceTexture& /*texture*/, int /*firstRow*/, int /*rows*/,
                                 const uint8_t* /*rgba*/) {
        return false;
    }
    /// Sets how design points map to output pixels; nothing is drawn outside the design area.
    virtual void setViewport(const Letterbox& letterbox) = 0;
    /// Output size in pixels (window drawable size, or the headless canvas).
    virtual Size outputPixels() const = 0;
    /// Starts a frame by clearing to `clear`.
    virtual void beginFrame(Color4B clear) = 0;
    /// Draws indexed triangles; `texture` may be null for flat colour.
    virtual void drawTriangles(DeviceTexture* texture, const Vertex* vertices, int vertexCount,
                               const int* indices, int indexCount, BlendMode blend) = 0;
    /// Finishes the frame and shows it (a window) or keeps it readable (headless).
    virtual void endFrame() = 0;
    /// Reads back the last finished frame as an image of outputPixels().
    virtual Image readPixels() = 0;

    /// The device lost every texture (a GL context lost, SDL_RENDER_DEVICE_RESET): each is made
    /// again and filled from its source, and generation() grows so that owners of textures
    /// without one make theirs anew. The next frame then draws as before.
    virtual void restoreTextures() {}
    /// The device lost what was drawn into its render targets (SDL_RENDER_TARGETS_RESET): what
    /// it keeps there is made again as needed.
    virtual void restoreTargets() {}
    /// Throws every texture away as a lost GL context does, renderer included where it can, then
    /// restores them as after SDL_RENDER_DEVICE_RESET: a phone's return from the background,
    /// rehearsed.
    virtual void loseTextures() {}
    /// The device whose textures this one draws with, for what is kept per device (a label's
    /// picture): itself, or for a device that passes its calls on, the one at the end.
    virtual const RenderDevice& target() const { return *this; }
    /// How many times target() has lost its textures.
    uint64_t generation() const { return target().generation_; }

  protected:
    uint64_t generation_ = 0;
};

}  // namespace eng
