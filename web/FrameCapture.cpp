/*
 * Renders the engine's frame once more through a device wrapper that records each visible quad as
 * one SDL copy while still forwarding the draw call. If every draw was made of quads, it reads
 * back the finished picture and then each texture the copies refer to. A copy names its texture by
 * position in the wrapper's first-use list, so the text list and the pixel block must both follow
 * that order. The results count only after a true return, since a failed texture readback leaves
 * them partly filled.
 */
#include "web/FrameCapture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>

#include "engine/device/ForwardingDevice.h"
#include "engine/device/SdlTexture.h"
#include "engine/device/SdlWindowDevice.h"
#include "engine/runtime/Engine.h"
#include "web/bench/CapturedCopy.h"

namespace {

// Passes every call on to the engine's device and notes the quads on their way, already in
// output pixels and SDL's terms.
class CopyTap : public eng::ForwardingDevice {
  public:
    using ForwardingDevice::ForwardingDevice;

    void drawTriangles(eng::DeviceTexture* texture, const eng::Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount, eng::BlendMode blend) override {
        // A null texture is accepted as an untextured quad; a texture of another class is not,
        // because its SDL handle could not be read back later.
        auto* own = dynamic_cast<eng::SdlTexture*>(texture);
        if (!indices || indexCount % 6 != 0 || (texture && !own))
            allQuads = false;
        for (int i = 0; indices && i + 6 <= indexCount; i += 6) {
            const int* k = indices + i;
            // Two triangles form a quad when they share the first and third corners: indices 4 5 6
            // 4 6 7 pass and give corners 4, 5, 6, 7. The bound check comes before any vertex is
            // read.
            if (k[3] != k[0] || k[4] != k[2] || std::max({k[0], k[1], k[2], k[5]}) >= vertexCount) {
                allQuads = false;
                continue;
            }
            // Corners bottom-left, bottom-right, top-right, top-left, as the game builds quads.
            addQuad(own, blend, vertices[k[0]], vertices[k[1]], vertices[k[2]], vertices[k[5]]);
        }
        // Forwarded whatever was recorded, so the picture read back afterwards holds the complete
        // frame.
        ForwardingDevice::drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
    }

    SDL_Rect clip() const {
        const eng::Letterbox& box = letterbox();
        return {static_cast<int>(box.offset.x), static_cast<int>(box.offset.y),
                static_cast<int>(box.design.width * box.scale + 0.5f),
                static_cast<int>(box.design.height * box.scale + 0.5f)};
    }

    // Once false it stays false for the frame, and capture() then gives up.
    bool allQuads = true;
    std::vector<CapturedCopy> copies;
    std::vector<eng::SdlTexture*> textures;

  private:
    SDL_FPoint pixels(eng::Vec2 p) const {
        const eng::Vec2 at = letterbox().toPixels(p);
        return {at.x, at.y};
    }

    void addQuad(eng::SdlTexture* own, eng::BlendMode blend, const eng::Vertex& bl,
                 const eng::Vertex& br, const eng::Vertex& tr, const eng::Vertex& tl) {
        // A fully transparent quad is left out, and so is its texture if nothing else uses it.
        if (bl.color.a == 0)
            return;
        const SDL_FPoint p0 = pixels(bl.pos), p1 = pixels(br.pos);
        const SDL_FPoint p2 = pixels(tr.pos), p3 = pixels(tl.pos);
        const float w = std::hypot(p1.x - p0.x, p1.y - p0.y);
        const float h = std::hypot(p3.x - p0.x, p3.y - p0.y);
        const float cx = (p0.x + p2.x) / 2, cy = (p0.y + p2.y) / 2;
        CapturedCopy c;
        // SDL turns a copy about the centre of its destination, so this is the unturned rectangle
        // around the quad's centre. Corners (100,200), (100,240), (120,240), (120,200) give w 40,
        // h 20, centre (110,220), hence {90, 210, 40, 20} turned by 90 degrees.
        c.dst = {cx - w / 2, cy - h / 2, w, h};
        c.degrees = std::atan2(p1.y - p0.y, p1.x - p0.x) * 180.0 / std::numbers::pi;
        // Rounding noise in the corners would otherwise make an upright quad count as turned.
        if (std::fabs(c.degrees) < 1e-3)
            c.degrees = 0.0;
        c.color = {bl.color.r, bl.color.g, bl.color.b, bl.color.a};
        c.add = blend == eng::BlendMode::Additive;
        if (own) {
            // The size is taken before insertion, so a new texture gets the index it is about to
            // occupy in `textures`; a known one keeps its old index.
            auto [at, fresh] = index_.try_emplace(own, static_cast<int>(textures.size()));
            if (fresh)
                textures.push_back(own);
            c.texture = at->second;
            const float tw = static_cast<float>(own->pixelWidth());
            const float th = static_cast<float>(own->pixelHeight());
            const float u0 = std::min(bl.u, br.u) * tw, u1 = std::max(bl.u, br.u) * tw;
            const float v0 = std::min(tl.v, bl.v) * th, v1 = std::max(tl.v, bl.v) * th;
            // Texture coordinates are fractions of the texture: u from 0.25 to 0.5 on 256 pixels
            // gives x 64, width 64. The minimum of 1 keeps a sliver from rounding to an empty
            // region.
            c.src = {static_cast<int>(std::lround(u0)), static_cast<int>(std::lround(v0)),
                     std::max(1, static_cast<int>(std::lround(u1 - u0))),
                     std::max(1, static_cast<int>(std::lround(v1 - v0)))};
            // min and max above dropped the direction, so mirroring is recovered here; v normally
            // grows from the top edge to the bottom.
            c.flip =
                (br.u < bl.u ? SDL_FLIP_HORIZONTAL : 0) | (tl.v > bl.v ? SDL_FLIP_VERTICAL : 0);
        }
        copies.push_back(c);
    }

    std::map<eng::SdlTexture*, int> index_;
};

// The pixels of `texture` as they are stored (RGBA rows top down), drawn unblended into a
// target of its size and read back; empty when the renderer refuses.
std::vector<uint8_t> readTexture(SDL_Renderer* renderer, SDL_Texture* texture, int w, int h) {
    std::vector<uint8_t> rgba;
    SDL_Texture* target =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target)
        return rgba;
    // The target and the texture's blend and modulation belong to the engine's renderer state, so
    // they are saved here and put back before returning.
    SDL_Texture* before = SDL_GetRenderTarget(renderer);
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureBlendMode(texture, &blend);
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    SDL_SetRenderTarget(renderer, target);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    rgba.resize(static_cast<size_t>(w) * h * 4);
    // Reads from the current render target, so it must run before the old target is restored.
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) != 0)
        rgba.clear();
    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureColorMod(texture, r, g, b);
    SDL_SetTextureAlphaMod(texture, a);
    SDL_SetRenderTarget(renderer, before);
    SDL_DestroyTexture(target);
    return rgba;
}

}  // namespace

bool FrameCapture::capture(eng::Engine& engine, std::string& why) {
    list_.clear();
    pixels_.clear();
    SDL_Renderer* renderer = engine.window() ? SDL_GetRenderer(engine.window()->window()) : nullptr;
    if (!renderer) {
        why = "the game draws without an SDL renderer";
        return false;
    }
    CopyTap tap(engine.device());
    engine.render(tap);
    if (!tap.allQuads) {
        why = "the frame drew something other than quads";
        return false;
    }
    // Read straight after the render, before readTexture() starts switching targets.
    const eng::Image picture = engine.device().readPixels();
    const eng::Size out = engine.device().outputPixels();
    if (picture.rgba.size() !=
        static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4) {
        why = "the frame could not be read back";
        return false;
    }
    const SDL_Rect clip = tap.clip();
    char line[256];
    std::snprintf(line, sizeof line, "%d %d %d %d %d %d %zu %zu\n", static_cast<int>(out.width),
                  static_cast<int>(out.height), clip.x, clip.y, clip.w, clip.h, tap.textures.size(),
                  tap.copies.size());
    list_ += line;
    for (eng::SdlTexture* texture : tap.textures) {
        const int w = texture->pixelWidth(), h = texture->pixelHeight();
        const std::vector<uint8_t> rgba = readTexture(renderer, texture->sdlTexture(), w, h);
        if (rgba.empty()) {
            why = std::string("a texture could not be read back: ") + SDL_GetError();
            return false;
        }
        // Textures are joined without separators; a reader finds each one by adding up w * h * 4
        // from the size lines.
        pixels_.insert(pixels_.end(), rgba.begin(), rgba.end());
        std::snprintf(line, sizeof line, "%d %d\n", w, h);
        list_ += line;
    }
    for (const CapturedCopy& c : tap.copies) list_ += c.line();
    pixels_.insert(pixels_.end(), picture.rgba.begin(), picture.rgba.end());
    return true;
}
