/*
 * Passes each call to inner_ with its arguments unchanged and returns whatever inner_ returns.
 * Textures created through it are the inner device's own pointers, so fill and draw calls can hand
 * them straight back. The only state written here is letterbox_, a copy of the last viewport set.
 */
#include "engine/device/ForwardingDevice.h"

namespace eng {

DeviceTexture* ForwardingDevice::createTexture(const Image& image) {
    return inner_.createTexture(image);
}

DeviceTexture* ForwardingDevice::createBlankTexture(int width, int height) {
    return inner_.createBlankTexture(width, height);
}

bool ForwardingDevice::fillTexture(DeviceTexture& texture, const Image& image) {
    return inner_.fillTexture(texture, image);
}

bool ForwardingDevice::fillTextureRows(DeviceTexture& texture, int firstRow, int rows,
                                       const uint8_t* rgba) {
    return inner_.fillTextureRows(texture, firstRow, rows, rgba);
}

void ForwardingDevice::setViewport(const Letterbox& letterbox) {
    // Stored before the inner call, so letterbox_ already holds the new value while inner_ applies
    // it.
    letterbox_ = letterbox;
    inner_.setViewport(letterbox);
}

Size ForwardingDevice::outputPixels() const {
    return inner_.outputPixels();
}

void ForwardingDevice::beginFrame(Color4B clear) {
    inner_.beginFrame(clear);
}

void ForwardingDevice::drawTriangles(DeviceTexture* texture, const Vertex* vertices,
                                     int vertexCount, const int* indices, int indexCount,
                                     BlendMode blend) {
    // Nothing is buffered or checked here, so draws reach inner_ in call order.
    inner_.drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
}

void ForwardingDevice::endFrame() {
    inner_.endFrame();
}

Image ForwardingDevice::readPixels() {
    return inner_.readPixels();
}

void ForwardingDevice::restoreTextures() {
    inner_.restoreTextures();
}

void ForwardingDevice::restoreTargets() {
    inner_.restoreTargets();
}

void ForwardingDevice::loseTextures() {
    inner_.loseTextures();
}

}  // namespace eng
