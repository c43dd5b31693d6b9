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
    /// Gives the texture's pixels again (the file read and decoded again, or a kept copy), for a
    /// device that lost them; nothing when they cannot be had.
    using Source = std::function<std::optional<Image>()>;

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
