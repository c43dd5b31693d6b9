#pragma once
// A device that passes every call on to another, for code that watches what is drawn (a frame
// capture): a subclass overrides only the calls it taps and passes them on through this base.
// Textures are the other device's, so it is the target() that what is kept per device (a
// label's picture) is kept for: drawing through a tap makes nothing a second time, and a loss
// of the other device's textures is seen through its generation.

#include "engine/device/RenderDevice.h"

namespace eng {

class ForwardingDevice : public RenderDevice {
  public:
    /// Passes every call to `inner`, which must outlive this device.
    explicit ForwardingDevice(RenderDevice& inner) : inner_(inner) {}

    DeviceTexture* createTexture(const Image& image) override;
    DeviceTexture* createBlankTexture(int width, int height) override;
    bool fillTexture(DeviceTexture& texture, const Image& image) override;
    bool fillTextureRows(DeviceTexture& texture, int firstRow, int rows,
                         const uint8_t* rgba) override;
    void setViewport(const Letterbox& letterbox) override;
    Size outputPixels() const override;
    void beginFrame(Color4B clear) override;
    void drawTriangles(DeviceTexture* texture, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount, BlendMode blend) override;
    void endFrame() override;
    Image readPixels() override;
    void restoreTextures() override;
    void restoreTargets() override;
    void loseTextures() override;
    /// The device at the end of the chain (taps may be stacked).
    const RenderDevice& target() const override { return inner_.target(); }

    /// The viewport last passed on (none yet: an empty design area), which a tap maps the
    /// vertices it notes with.
    const Letterbox& letterbox() const { return letterbox_; }

  protected:
    /// The device calls are passed to.
    RenderDevice& inner() const { return inner_; }

  private:
    RenderDevice& inner_;
    Letterbox letterbox_;
};

}  // namespace eng
