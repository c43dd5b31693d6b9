#pragma once
// The narrow seam between the engine and a drawing backend. Everything above it draws
// textured, coloured triangles in design points; the device maps design points to pixels.
// Backends: SDL window renderer and a headless software renderer (same rasteriser output).

#include <memory>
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
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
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
};

}  // namespace eng
