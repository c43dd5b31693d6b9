#include "engine/device/SdlRendererDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/device/CanvasBlend.h"
#include "engine/device/CopyBatch.h"
#include "engine/device/GeometryQuad.h"
#include "engine/device/KeptTarget.h"
#include "engine/device/RectangleCopy.h"
#include "engine/device/RgbaToArgb.h"
#include "engine/device/SdlTexture.h"
#include "engine/device/TriangleFixes.h"
#include "engine/platform/Log.h"

namespace eng {

namespace {

// Corners further out than this are left to SDL; whole pixels of the rest fit an int.
constexpr float kFarPixels = 1048576.f;

SDL_BlendMode toSdl(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

}  // namespace

uint32_t SdlRendererDevice::pixelFormat() {
    // SDL's software blitters tint and fade ARGB8888 onto ARGB8888 with code made for it; the
    // byte order of our images only has a generic per-pixel path, about twice as slow.
    return SDL_PIXELFORMAT_ARGB8888;
}

SdlRendererDevice::SdlRendererDevice(SDL_Renderer* renderer, bool offscreen)
    : renderer_(renderer), offscreen_(offscreen) {
    // software_ later decides whether triangles are turned into copies and oversized ones cut up.
    // If the query fails it keeps its default.
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0)
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRendererDevice::~SdlRendererDevice() {
    shutdown();
}

void SdlRendererDevice::shutdown() {
    tints_.clear();
    if (pairTarget_)
        SDL_DestroyTexture(pairTarget_);
    pairTarget_ = nullptr;
    for (SdlTexture* t : textures_) {
        if (t->sdlTexture())
            SDL_DestroyTexture(t->sdlTexture());
        t->detach();
    }
    textures_.clear();
    if (frame_)
        SDL_DestroyTexture(frame_);
    frame_ = nullptr;
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
}

void SdlRendererDevice::forgetTexture(SdlTexture* texture) {
    textures_.erase(texture);
    // A later texture may get the same address.
    tints_.forget(static_cast<DeviceTexture*>(texture));
}

DeviceTexture* SdlRendererDevice::createTexture(const Image& image) {
    // The width is widened to size_t before multiplying, so a large image cannot overflow int and
    // slip past the size check.
    if (!renderer_ || image.empty() ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        Log::print(Log::Level::Error, "device", "createTexture: no renderer or malformed image");
        return nullptr;
    }
    DeviceTexture* texture = createBlankTexture(image.width, image.height);
    // The new texture's one reference belongs to this function until it is returned, so a failed
    // upload has to release it here.
    if (texture && !fillTexture(*texture, image)) {
        texture->release();
        return nullptr;
    }
    return texture;
}

SDL_Texture* SdlRendererDevice::makeSdlTexture(int width, int height) {
    // SDL's software renderer keeps a texture's pixels in memory; made for streaming, they can
    // be read where they are (canvasReadsTextures) at no cost in memory.
    SDL_Texture* tex = SDL_CreateTexture(
        renderer_, pixelFormat(),
        software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, width, height);
    if (!tex) {
        Log::print(Log::Level::Error, "device", "createTexture %dx%d failed: %s", width, height,
                   SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    return tex;
}

DeviceTexture* SdlRendererDevice::createBlankTexture(int width, int height) {
    if (!renderer_ || width <= 0 || height <= 0) {
        Log::print(Log::Level::Error, "device", "createTexture: no renderer or empty size");
        return nullptr;
    }
    SDL_Texture* tex = makeSdlTexture(width, height);
    if (!tex)
        return nullptr;
    auto* result = new SdlTexture(this, tex, width, height);
    textures_.insert(result);
    return result;
}

SdlTexture* SdlRendererDevice::ownTexture(DeviceTexture& texture) {
    auto* sdl = dynamic_cast<SdlTexture*>(&texture);
    if (!sdl || sdl->owner() != this || !sdl->sdlTexture())
        return nullptr;
    return sdl;
}

bool SdlRendererDevice::fillTexture(DeviceTexture& texture, const Image& image) {
    SdlTexture* sdl = ownTexture(texture);
    if (!sdl || image.width != sdl->pixelWidth() || image.height != sdl->pixelHeight() ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        Log::print(Log::Level::Error, "device", "fillTexture: not this device's texture or size");
        return false;
    }
    // Baked copies of the old pixels would be drawn in place of the new ones.
    tints_.forget(static_cast<DeviceTexture*>(sdl));
    return upload(sdl->sdlTexture(), image.rgba.data(), image.width, 0, image.height);
}

bool SdlRendererDevice::fillTextureRows(DeviceTexture& texture, int firstRow, int rows,
                                        const uint8_t* rgba) {
    SdlTexture* sdl = ownTexture(texture);
    if (!sdl || !rgba || firstRow < 0 || rows <= 0 || rows > sdl->pixelHeight() - firstRow) {
        Log::print(Log::Level::Error, "device",
                   "fillTextureRows: not this device's texture or rows");
        return false;
    }
    tints_.forget(static_cast<DeviceTexture*>(sdl));
    return upload(sdl->sdlTexture(), rgba, sdl->pixelWidth(), firstRow, rows);
}

bool SdlRendererDevice::upload(SDL_Texture* texture, const uint8_t* rgba, int width, int firstRow,
                               int rows) {
    // Converted a band of rows at a time: a second copy of a whole sheet would raise the peak
    // and, once freed, tends to stay in the process's heap. pixelFormat() is ARGB8888, the
    // words rgbaToArgb writes.
    constexpr int kBandRows = 64;
    const size_t rowPixels = static_cast<size_t>(width);
    std::vector<uint32_t> band(rowPixels * std::min(kBandRows, rows));
    for (int y = 0; y < rows; y += kBandRows) {
        const int count = std::min(kBandRows, rows - y);
        rgbaToArgb(rgba + static_cast<size_t>(y) * rowPixels * 4, band.data(), rowPixels * count);
        const SDL_Rect area{0, firstRow + y, width, count};
        if (SDL_UpdateTexture(texture, &area, band.data(), width * 4) != 0) {
            Log::print(Log::Level::Error, "device", "fillTexture failed: %s", SDL_GetError());
            return false;
        }
    }
    return true;
}

// Vertex positions follow the new mapping at once, but the clip rectangle is set only in
// beginFrame, so call this between frames.
void SdlRendererDevice::setViewport(const Letterbox& letterbox) {
    letterbox_ = letterbox;
    viewportSet_ = true;
}

Size SdlRendererDevice::outputPixels() const {
    int w = 0, h = 0;
    if (renderer_)
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 SdlRendererDevice::toPixels(Vec2 p) const {
    // Until the game sets a viewport, one design point is one pixel over the whole output.
    return viewportSet_ ? letterbox_.toPixels(p) : Letterbox{outputPixels(), 1.f, {}}.toPixels(p);
}

SDL_Rect SdlRendererDevice::letterboxPixels() const {
    const Letterbox& box = letterbox_;
    return {static_cast<int>(box.offset.x), static_cast<int>(box.offset.y),
            static_cast<int>(box.design.width * box.scale + 0.5f),
            static_cast<int>(box.design.height * box.scale + 0.5f)};
}

bool SdlRendererDevice::ensureFrameTarget() {
    if (!offscreen_)
        return true;
    int w = 0, h = 0;
    // SDL reports the size of the current render target if one is set. This therefore relies on
    // endFrame and readPixels having put the default target back; otherwise a resized output would
    // go unnoticed.
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (frame_ && w == frameWidth_ && h == frameHeight_)
        return true;
    if (frame_)
        SDL_DestroyTexture(frame_);
    // SDL refuses empty textures, so an output of 0 x 0 still gets a 1 x 1 target. The real size
    // is stored below, which makes readPixels return an empty image in that case.
    frame_ = SDL_CreateTexture(renderer_, pixelFormat(), SDL_TEXTUREACCESS_TARGET, w > 0 ? w : 1,
                               h > 0 ? h : 1);
    // The old target is already gone and frame_ is null, so the next frame tries again.
    if (!frame_) {
        Log::print(Log::Level::Error, "device", "frame target %dx%d failed: %s", w, h,
                   SDL_GetError());
        return false;
    }
    frameWidth_ = w;
    frameHeight_ = h;
    return true;
}

void SdlRendererDevice::beginFrame(Color4B clear) {
    drawCalls_ = 0;
    tints_.beginFrame();
    if (!renderer_ || !ensureFrameTarget())
        return;
    if (offscreen_)
        SDL_SetRenderTarget(renderer_, frame_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
    if (viewportSet_) {
        // Letterboxing: nothing is drawn outside the design area.
        const SDL_Rect clip = letterboxPixels();
        SDL_RenderSetClipRect(renderer_, &clip);
    }
}

void SdlRendererDevice::drawTriangles(DeviceTexture* texture, const Vertex* vertices,
                                      int vertexCount, const int* indices, int indexCount,
                                      BlendMode blend) {
    if (!renderer_ || !vertices || vertexCount <= 0 || (indices && indexCount <= 0))
        return;
    SDL_Texture* sdlTex = nullptr;
    if (texture) {
        auto* own = dynamic_cast<SdlTexture*>(texture);
        if (!own || own->owner() != this) {
            if (!warnedForeignTexture_) {
                Log::print(Log::Level::Error, "device",
                           "drawTriangles: texture belongs to another device; not drawn");
                warnedForeignTexture_ = true;
            }
            return;
        }
        sdlTex = own->sdlTexture();
        // Lost with the device's other textures and not made again: nothing to draw yet.
        if (!sdlTex)
            return;
        SDL_SetTextureBlendMode(sdlTex, toSdl(blend));
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, toSdl(blend));
    }
    scratch_.resize(static_cast<size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        Vec2 p = toPixels(v.pos);
        scratch_[i].position = {p.x, p.y};
        scratch_[i].color = {v.color.r, v.color.g, v.color.b, v.color.a};
        scratch_[i].tex_coord = {v.u, v.v};
    }
    if (!indices && vertexCount % 3 == 0) {
        // Unindexed triangles get indices so they can be sorted and cut up like indexed ones.
        sequentialScratch_.resize(static_cast<size_t>(vertexCount));
        for (int i = 0; i < vertexCount; ++i) sequentialScratch_[i] = i;
        indices = sequentialScratch_.data();
        indexCount = vertexCount;
    }
    bool drew = false;
    if (indices && indexCount % 3 == 0 && std::all_of(indices, indices + indexCount, [&](int k) {
            return k >= 0 && k < vertexCount;
        })) {
        // A GL renderer gets the call's copies and triangles as one command.
        drew = drawSplitIntoCopies(sdlTex, texture, indices, indexCount, !software_);
    } else {
        // Anything malformed goes to SDL as it came, which refuses it.
        drew = drawGeometry(sdlTex, texture, indices, indexCount);
    }
    if (drew)
        ++drawCalls_;
}

bool SdlRendererDevice::drawSplitIntoCopies(SDL_Texture* sdlTex, DeviceTexture* texture,
                                            const int* indices, int indexCount, bool batched) {
    // Pairs of triangles making an upright rectangle are copied; the triangles between them are
    // gathered and drawn as geometry just before the next copy, so the order stays exact.
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    const int texW = texture ? texture->pixelWidth() : 0;
    const int texH = texture ? texture->pixelHeight() : 0;
    // What a copy may touch: the letterbox within the output.
    SDL_Rect clip{0, 0, outW, outH};
    if (viewportSet_) {
        const SDL_Rect box = letterboxPixels();
        SDL_IntersectRect(&box, &clip, &clip);
    }
    pendingScratch_.clear();
    if (batched)
        batch_.begin(scratch_);
    bool drew = false;
    int t = 0;
    while (t < indexCount) {
        RectangleCopy copy;
        if (t + 6 <= indexCount) {
            const SDL_Vertex* six[6];
            for (int j = 0; j < 6; ++j) six[j] = &scratch_[indices[t + j]];
            if (RectangleCopy::fromTriangles(six, texW, texH, outW, outH, copy)) {
                const bool shows = copy.color.a != 0 && copy.dst.w > 0 && copy.dst.h > 0;
                if (shows && batched) {
                    batch_.addCopy(copy, texW, texH, outW, outH);
                } else if (shows) {
                    if (!pendingScratch_.empty()) {
                        drew |= drawGeometry(sdlTex, texture, pendingScratch_.data(),
                                             static_cast<int>(pendingScratch_.size()));
                        pendingScratch_.clear();
                    }
                    drew |= drawCopy(sdlTex, texture, copy, clip);
                }
                t += 6;
                continue;
            }
        }
        const SDL_Vertex& a = scratch_[indices[t]];
        const SDL_Vertex& b = scratch_[indices[t + 1]];
        const SDL_Vertex& c = scratch_[indices[t + 2]];
        // A triangle transparent at every corner changes no pixel in either blend mode.
        const bool shows = a.color.a != 0 || b.color.a != 0 || c.color.a != 0;
        if (shows && batched)
            batch_.addTriangle(indices + t);
        else if (shows)
            pendingScratch_.insert(pendingScratch_.end(), indices + t, indices + t + 3);
        t += 3;
    }
    if (batched) {
        const bool empty = batch_.empty();
        drew = !empty && batch_.draw(renderer_, sdlTex);
        batch_.end();
        // Refused as a whole (a corner's texture coordinates out of range, say), the copies
        // still go one by one, as SDL takes them.
        if (empty || drew)
            return drew;
        return drawSplitIntoCopies(sdlTex, texture, indices, indexCount, false);
    }
    if (!pendingScratch_.empty()) {
        drew |= drawGeometry(sdlTex, texture, pendingScratch_.data(),
                             static_cast<int>(pendingScratch_.size()));
    }
    return drew;
}

bool SdlRendererDevice::drawCopy(SDL_Texture* sdlTex, DeviceTexture* texture,
                                 const RectangleCopy& copy, const SDL_Rect& clip) {
    // A GL renderer tints and stretches for nothing; only SDL's blitters gain from copies.
    const int texW = texture ? texture->pixelWidth() : 0;
    const int texH = texture ? texture->pixelHeight() : 0;
    if (!software_)
        return copy.draw(renderer_, sdlTex, nullptr);
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    if (sdlTex)
        SDL_GetTextureBlendMode(sdlTex, &blend);
    // Plain pixels blended by alpha onto the canvas: SDL's blitter for them, four at a time.
    const bool over =
        sdlTex && blend == SDL_BLENDMODE_BLEND && drawingOnCanvas() && canvasReadsTextures();
    if (over && copy.packedColor() == 0xffffffffu && copy.flip == SDL_FLIP_NONE &&
        copy.src.w == static_cast<int>(copy.dst.w) && copy.src.h == static_cast<int>(copy.dst.h))
        return overFromTexture(sdlTex, copy.src, static_cast<int>(copy.dst.x),
                               static_cast<int>(copy.dst.y));
    if (!TintCache::worthCaching(sdlTex, copy, clip, texW, texH))
        return copy.draw(renderer_, sdlTex, nullptr);
    const std::vector<uint32_t>* bakedPixels = nullptr;
    SDL_Texture* baked = tints_.baked(renderer_, pixelFormat(), texture, sdlTex, copy,
                                      over ? &bakedPixels : nullptr);
    if (bakedPixels)
        return overOnCanvas(bakedPixels->data(), static_cast<int>(copy.dst.w),
                            static_cast<int>(copy.dst.w), static_cast<int>(copy.dst.h),
                            static_cast<int>(copy.dst.x), static_cast<int>(copy.dst.y));
    if (baked)
        return copy.draw(renderer_, sdlTex, baked);
    // A colour or opacity that changes from frame to frame (particles) is never baked, but the
    // stretch usually comes back: baked alone, the copy is then only tinted 1:1, which gives the
    // very pixels SDL's stretch-then-tint would.
    RectangleCopy stretchOnly = copy;
    stretchOnly.color = {255, 255, 255, 255};
    if (copy.packedColor() == 0xffffffffu ||
        !TintCache::worthCaching(sdlTex, stretchOnly, clip, texW, texH))
        return copy.draw(renderer_, sdlTex, nullptr);
    const std::vector<uint32_t>* pixels = nullptr;
    SDL_Texture* stretched = tints_.baked(renderer_, pixelFormat(), texture, sdlTex, stretchOnly,
                                          drawingOnCanvas() ? &pixels : nullptr);
    if (pixels)
        return blendOnCanvas(*pixels, static_cast<int>(copy.dst.w), static_cast<int>(copy.dst.h),
                             static_cast<int>(copy.dst.x), static_cast<int>(copy.dst.y), copy.color,
                             blend == SDL_BLENDMODE_ADD);
    if (!stretched)
        return copy.draw(renderer_, sdlTex, nullptr);
    SDL_SetTextureBlendMode(stretched, blend);
    RectangleCopy oneToOne = copy;
    oneToOne.src = {0, 0, static_cast<int>(copy.dst.w), static_cast<int>(copy.dst.h)};
    return oneToOne.draw(renderer_, stretched, nullptr);
}

bool SdlRendererDevice::drawingOnCanvas() const {
    // CanvasBlend works on ARGB8888 canvases, the only kind this device makes.
    SDL_Surface* surface = canvas();
    return !offscreen_ && surface && surface->format->format == SDL_PIXELFORMAT_ARGB8888 &&
           SDL_GetRenderTarget(renderer_) == nullptr;
}

bool SdlRendererDevice::blendOnCanvas(const std::vector<uint32_t>& pixels, int width, int height,
                                      int x, int y, SDL_Color color, bool additive) {
    // What SDL has queued lands first, then the pixels are blended straight onto the canvas.
    SDL_RenderFlush(renderer_);
    CanvasBlend::blend(canvas(), canvasClip(), pixels.data(), width, height, x, y, color, additive);
    return true;
}

SDL_Rect SdlRendererDevice::canvasClip() const {
    SDL_Surface* surface = canvas();
    SDL_Rect clip{0, 0, surface->w, surface->h};
    if (SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE)
        SDL_RenderGetClipRect(renderer_, &clip);
    return clip;
}

bool SdlRendererDevice::canvasReadsTextures() {
    if (canvasReads_ < 0) {
        // A streaming texture of the software renderer, locked, shows its own pixels; and the
        // blend must be SDL's to the byte. Both are checked once, on small pictures.
        bool reads = false;
        if (CanvasBlend::overMatchesSdl()) {
            SDL_Texture* probe = makeSdlTexture(3, 2);
            const uint32_t known[6] = {0x01020304u, 0xfffefdfcu, 0x80706050u,
                                       0x00112233u, 0x7f000000u, 0x12345678u};
            void* locked = nullptr;
            int pitch = 0;
            if (probe && SDL_UpdateTexture(probe, nullptr, known, 3 * 4) == 0 &&
                SDL_LockTexture(probe, nullptr, &locked, &pitch) == 0) {
                reads = pitch >= 3 * 4 && std::memcmp(locked, known, 3 * 4) == 0 &&
                        std::memcmp(static_cast<uint8_t*>(locked) + pitch, known + 3, 3 * 4) == 0;
                SDL_UnlockTexture(probe);
            }
            if (probe)
                SDL_DestroyTexture(probe);
        }
        canvasReads_ = reads ? 1 : 0;
    }
    return canvasReads_ == 1;
}

bool SdlRendererDevice::overOnCanvas(const uint32_t* pixels, int pitch, int width, int height,
                                     int x, int y) {
    // What SDL has queued lands first.
    SDL_RenderFlush(renderer_);
    CanvasBlend::over(canvas(), canvasClip(), pixels, pitch, width, height, x, y);
    return true;
}

bool SdlRendererDevice::overFromTexture(SDL_Texture* sdlTex, const SDL_Rect& src, int x, int y) {
    // Locking flushes what SDL has queued with this texture; the rest is flushed below.
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(sdlTex, &src, &locked, &pitch) != 0) {
        RectangleCopy copy;
        copy.src = src;
        copy.dst = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(src.w),
                    static_cast<float>(src.h)};
        copy.color = {255, 255, 255, 255};
        return copy.draw(renderer_, sdlTex, nullptr);
    }
    overOnCanvas(static_cast<const uint32_t*>(locked), pitch / 4, src.w, src.h, x, y);
    SDL_UnlockTexture(sdlTex);
    return true;
}

bool SdlRendererDevice::drawGeometry(SDL_Texture* sdlTex, DeviceTexture* texture,
                                     const int* indices, int indexCount) {
    if (sdlTex) {
        // Copies tint and fade through the texture; triangles carry their own colours.
        SDL_SetTextureColorMod(sdlTex, 255, 255, 255);
        SDL_SetTextureAlphaMod(sdlTex, 255);
    }
    if (texture && indices)
        indices =
            TriangleFixes::separateTurnedTriangles(scratch_, indices, indexCount, indexScratch_);
    if (texture && indices && software_) {
        int outW = 0, outH = 0;
        SDL_GetRendererOutputSize(renderer_, &outW, &outH);
        const TriangleFixes::Split split = TriangleFixes::splitOversizedTriangles(
            scratch_, indices, indexCount, static_cast<float>(texture->pixelWidth()),
            static_cast<float>(texture->pixelHeight()), outW, outH, splitScratch_);
        indices = split.indices;
        indexCount = split.indexCount;
        if (split.leftOut && !warnedOversized_) {
            Log::print(Log::Level::Error, "device",
                       "drawTriangles: a textured triangle is too large to draw; left out");
            warnedOversized_ = true;
        }
    }
    if (texture && indices && software_)
        return drawGeometryPairs(sdlTex, texture, indices, indexCount);
    return SDL_RenderGeometry(renderer_, sdlTex, scratch_.data(), static_cast<int>(scratch_.size()),
                              indices, indices ? indexCount : 0) == 0;
}

bool SdlRendererDevice::drawGeometryPairs(SDL_Texture* sdlTex, DeviceTexture* texture,
                                          const int* indices, int indexCount) {
    // The triangles go to SDL in runs, cut where two that SDL would rasterise one by one are
    // drawn from a bake instead. SDL pairs triangles within one call only, one pair after the
    // other, so each run is paired as the whole call would have been.
    const SDL_Vertex* v = scratch_.data();
    bool drew = false;
    int runStart = 0;
    int previous = -1;  // the triangle SDL holds to pair with the next, if any
    for (int t = 0; t + 3 <= indexCount; t += 3) {
        if (previous < 0) {
            previous = t;
            continue;
        }
        if (GeometryQuad::pairs(v, indices + previous, indices + t)) {
            previous = -1;
            continue;
        }
        // SDL draws `previous` alone; `t` too unless it pairs with the next.
        const bool nextPairs =
            t + 6 <= indexCount && GeometryQuad::pairs(v, indices + t, indices + t + 3);
        if (!nextPairs && drawBakedPair(sdlTex, texture, indices + previous, indices + t,
                                        indices + runStart, previous - runStart, drew)) {
            runStart = t + 3;
            previous = -1;
            continue;
        }
        previous = t;
    }
    if (indexCount > runStart)
        drew |= SDL_RenderGeometry(renderer_, sdlTex, v, static_cast<int>(scratch_.size()),
                                   indices + runStart, indexCount - runStart) == 0;
    return drew;
}

bool SdlRendererDevice::drawBakedPair(SDL_Texture* sdlTex, DeviceTexture* texture, const int* first,
                                      const int* second, const int* before, int beforeCount,
                                      bool& drew) {
    const SDL_Vertex* v = scratch_.data();
    const int corners[6] = {first[0], first[1], first[2], second[0], second[1], second[2]};
    const SDL_Color color = v[corners[0]].color;
    // White and opaque, SDL's rasteriser still blends with the rounding of its modulating
    // blitter, which only the canvas's blend repeats: SDL's copy of the bake would not.
    const bool onCanvas = drawingOnCanvas();
    if (!onCanvas && !CanvasBlend::modulates(color))
        return false;
    int minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 6; ++i) {
        const SDL_Vertex& p = v[corners[i]];
        if (p.color.r != color.r || p.color.g != color.g || p.color.b != color.b ||
            p.color.a != color.a || !(std::fabs(p.position.x) < kFarPixels) ||
            !(std::fabs(p.position.y) < kFarPixels))
            return false;
        // Whole pixels, as SDL truncates them.
        const int x = static_cast<int>(p.position.x), y = static_cast<int>(p.position.y);
        minX = i == 0 ? x : std::min(minX, x);
        maxX = i == 0 ? x : std::max(maxX, x);
        minY = i == 0 ? y : std::min(minY, y);
        maxY = i == 0 ? y : std::max(maxY, y);
    }
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    const int w = maxX - minX, h = maxY - minY;
    if (w <= 0 || h <= 0)
        return false;
    auto drawBefore = [&] {
        if (beforeCount > 0)
            drew |= SDL_RenderGeometry(renderer_, sdlTex, v, static_cast<int>(scratch_.size()),
                                       before, beforeCount) == 0;
    };
    // Off the output, the pair would change no pixel.
    if (maxX <= 0 || maxY <= 0 || minX >= outW || minY >= outH) {
        drawBefore();
        return true;
    }
    SDL_Vertex six[6];
    for (int i = 0; i < 6; ++i) {
        six[i] = v[corners[i]];
        six[i].position = {static_cast<float>(static_cast<int>(six[i].position.x) - minX),
                           static_cast<float>(static_cast<int>(six[i].position.y) - minY)};
        six[i].color = {255, 255, 255, 255};
    }
    const std::vector<uint32_t>* pixels = nullptr;
    SDL_Texture* baked = tints_.bakedTriangles(renderer_, pixelFormat(), texture, sdlTex, six, w, h,
                                               onCanvas ? &pixels : nullptr);
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(sdlTex, &blend);
    if (!baked && !pixels && onCanvas) {
        // Not baked (yet; a pair changing shape every frame never is): rasterised the same way
        // into a scratch target, then blended, which costs a fraction of SDL's blending
        // rasteriser.
        if (!rasterisePair(sdlTex, six, w, h))
            return false;
        drawBefore();
        drew |= blendOnCanvas(pairPixels_, w, h, minX, minY, color, blend == SDL_BLENDMODE_ADD);
        return true;
    }
    if (!pixels && (!baked || !CanvasBlend::modulates(color)))
        return false;
    drawBefore();
    if (pixels) {
        drew |= blendOnCanvas(*pixels, w, h, minX, minY, color, blend == SDL_BLENDMODE_ADD);
        return true;
    }
    SDL_SetTextureBlendMode(baked, blend);
    SDL_SetTextureColorMod(baked, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(baked, color.a);
    const SDL_Rect at{minX, minY, w, h};
    drew |= SDL_RenderCopy(renderer_, baked, nullptr, &at) == 0;
    return true;
}

bool SdlRendererDevice::rasterisePair(SDL_Texture* sdlTex, const SDL_Vertex (&six)[6], int width,
                                      int height) {
    constexpr int kLargest = 1024;
    if (width > kLargest || height > kLargest)
        return false;
    if (!pairTarget_ || width > pairTargetWidth_ || height > pairTargetHeight_) {
        if (pairTarget_)
            SDL_DestroyTexture(pairTarget_);
        pairTargetWidth_ = std::max(width, pairTargetWidth_);
        pairTargetHeight_ = std::max(height, pairTargetHeight_);
        pairTarget_ = SDL_CreateTexture(renderer_, pixelFormat(), SDL_TEXTUREACCESS_TARGET,
                                        pairTargetWidth_, pairTargetHeight_);
        if (!pairTarget_) {
            pairTargetWidth_ = pairTargetHeight_ = 0;
            return false;
        }
    }
    // As TintCache bakes a pair: unblended, white and opaque, each corner apart, on a clear area.
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(sdlTex, &blend);
    const SDL_Rect area{0, 0, width, height};
    pairPixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    const KeptTarget kept(renderer_);
    if (SDL_SetRenderTarget(renderer_, pairTarget_) != 0)
        return false;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderFillRect(renderer_, &area);
    SDL_SetTextureBlendMode(sdlTex, SDL_BLENDMODE_NONE);
    static constexpr int kApart[6] = {0, 1, 2, 3, 4, 5};
    const bool ok = SDL_RenderGeometry(renderer_, sdlTex, six, 6, kApart, 6) == 0 &&
                    SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_ARGB8888,
                                         pairPixels_.data(), width * 4) == 0;
    SDL_SetTextureBlendMode(sdlTex, blend);
    return ok;
}

void SdlRendererDevice::endFrame() {
    if (!renderer_)
        return;
    // The frame texture must stop being the target before present can draw from it.
    if (offscreen_)
        SDL_SetRenderTarget(renderer_, nullptr);
    present(offscreen_ ? frame_ : nullptr);
}

std::string SdlRendererDevice::rendererName() const {
    SDL_RendererInfo info;
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name)
        return "";
    return info.name;
}

void SdlRendererDevice::dropTextures() {
    for (SdlTexture* t : textures_) {
        if (t->sdlTexture())
            SDL_DestroyTexture(t->sdlTexture());
        t->replace(nullptr);
    }
    restoreTargets();
}

void SdlRendererDevice::restoreTargets() {
    // The tinted copies and the frame are render targets; both are made again when next used.
    tints_.lose();
    if (pairTarget_)
        SDL_DestroyTexture(pairTarget_);
    pairTarget_ = nullptr;
    pairTargetWidth_ = pairTargetHeight_ = 0;
    if (frame_)
        SDL_DestroyTexture(frame_);
    frame_ = nullptr;
    frameWidth_ = frameHeight_ = 0;
}

void SdlRendererDevice::restoreTextures() {
    ++generation_;
    dropTextures();
    if (!renderer_)
        return;
    // A texture without a source is made anew by its owner once it sees the generation change
    // (a label); one whose source fails stays empty (its file is gone): either way nothing
    // wrong is drawn.
    for (SdlTexture* t : textures_) {
        if (t->source())
            t->replace(restoreFromSource(*t));
    }
}

SDL_Texture* SdlRendererDevice::restoreFromSource(const SdlTexture& texture) {
    // Uploaded band by band as the source gives them, so that a sheet read again is never
    // whole in memory beside its texture.
    const int width = texture.pixelWidth(), height = texture.pixelHeight();
    SDL_Texture* fresh = nullptr;
    int nextRow = 0;
    bool refused = false;  // the device, not the source, stopped: it has said why
    auto take = [&](int w, int h, int firstRow, int rows, const uint8_t* rgba) {
        if (w != width || h != height) {
            Log::print(Log::Level::Error, "device",
                       "a lost texture's source is now %dx%d instead of %dx%d; left empty", w, h,
                       width, height);
            refused = true;
        } else if (firstRow != nextRow || rows <= 0 || rows > height - firstRow) {
            Log::print(Log::Level::Error, "device",
                       "a lost texture's source gave rows %d to %d out of order; left empty",
                       firstRow, firstRow + rows);
            refused = true;
        } else if ((!fresh && !(fresh = makeSdlTexture(width, height))) ||
                   !upload(fresh, rgba, width, firstRow, rows)) {
            refused = true;
        } else {
            nextRow += rows;
        }
        return !refused;
    };
    const bool complete = texture.source()(take) && nextRow == height;
    if (complete)
        return fresh;
    if (fresh)
        SDL_DestroyTexture(fresh);
    if (!refused && !warnedLostSource_) {
        Log::print(Log::Level::Error, "device",
                   "a lost texture could not be restored from its source; left empty");
        warnedLostSource_ = true;
    }
    return nullptr;
}

void SdlRendererDevice::loseTextures() {
    // Everything made by the renderer goes with it, as with a lost GL context; the textures'
    // handles are freed first so that none is left pointing into the old renderer.
    dropTextures();
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    renderer_ = remakeRenderer();
    if (!renderer_)
        Log::print(Log::Level::Error, "device", "no renderer after a lost context: %s",
                   SDL_GetError());
    restoreTextures();
}

Image SdlRendererDevice::readPixels() {
    // Width and height are set only after a successful read, so every early return gives an image
    // whose empty() is true.
    Image img;
    if (!renderer_)
        return img;
    int w = offscreen_ ? frameWidth_ : static_cast<int>(outputPixels().width);
    int h = offscreen_ ? frameHeight_ : static_cast<int>(outputPixels().height);
    if (w <= 0 || h <= 0 || (offscreen_ && !frame_))
        return img;
    // Meant for use between frames: afterwards the default target is active and the clip is off
    // until the next beginFrame.
    if (offscreen_)
        SDL_SetRenderTarget(renderer_, frame_);
    // Reading must not be clipped to the letterbox.
    SDL_RenderSetClipRect(renderer_, nullptr);
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
    // RGBA32 means R, G, B, A in memory order on either byte order, which is the layout Image
    // holds, so no conversion follows.
    int rc =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), w * 4);
    if (offscreen_)
        SDL_SetRenderTarget(renderer_, nullptr);
    if (rc != 0) {
        Log::print(Log::Level::Error, "device", "readPixels failed: %s", SDL_GetError());
        img.rgba.clear();
        return img;
    }
    img.width = w;
    img.height = h;
    return img;
}

}  // namespace eng
