#include "engine/device/SdlRendererDevice.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

#include "engine/device/SdlTexture.h"
#include "engine/platform/Log.h"

namespace eng {

namespace {

SDL_BlendMode toSdl(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

}  // namespace

SdlRendererDevice::SdlRendererDevice(SDL_Renderer* renderer, bool offscreen)
    : renderer_(renderer), offscreen_(offscreen) {}

SdlRendererDevice::~SdlRendererDevice() {
    shutdown();
}

void SdlRendererDevice::shutdown() {
    for (SdlTexture* t : textures_) {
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
}

DeviceTexture* SdlRendererDevice::createTexture(const Image& image) {
    if (!renderer_ || image.empty() ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        Log::print(Log::Level::Error, "device", "createTexture: no renderer or malformed image");
        return nullptr;
    }
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                         SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!tex) {
        Log::print(Log::Level::Error, "device", "createTexture %dx%d failed: %s", image.width,
                   image.height, SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(tex, nullptr, image.rgba.data(), image.width * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    auto* result = new SdlTexture(this, tex, image.width, image.height);
    textures_.insert(result);
    return result;
}

void SdlRendererDevice::setViewport(Size designSize, float scale, Vec2 offsetPixels) {
    designSize_ = designSize;
    scale_ = scale;
    offset_ = offsetPixels;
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
    float designHeight = viewportSet_ ? designSize_.height : outputPixels().height;
    return {offset_.x + p.x * scale_, offset_.y + (designHeight - p.y) * scale_};
}

bool SdlRendererDevice::ensureFrameTarget() {
    if (!offscreen_)
        return true;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (frame_ && w == frameWidth_ && h == frameHeight_)
        return true;
    if (frame_)
        SDL_DestroyTexture(frame_);
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET,
                               w > 0 ? w : 1, h > 0 ? h : 1);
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
        SDL_Rect clip{static_cast<int>(offset_.x), static_cast<int>(offset_.y),
                      static_cast<int>(designSize_.width * scale_ + 0.5f),
                      static_cast<int>(designSize_.height * scale_ + 0.5f)};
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
    if (texture && indices)
        indices = separateTurnedTriangles(indices, indexCount);
    if (SDL_RenderGeometry(renderer_, sdlTex, scratch_.data(), static_cast<int>(scratch_.size()),
                           indices, indices ? indexCount : 0) == 0) {
        ++drawCalls_;
    }
}

const int* SdlRendererDevice::separateTurnedTriangles(const int* indices, int indexCount) {
    // SDL's software renderer copies two triangles that share an edge and form an upright
    // rectangle as one rectangle blit, which cannot turn the picture: a sprite rotated by a
    // quarter turn, or a frame stored turned in its sheet, would come out mirrored. Such a pair
    // is recognised by its shared vertex indices, so a triangle whose texture runs across the
    // screen axes gets vertices of its own. Upright pictures keep the fast blit.
    const int vertexCount = static_cast<int>(scratch_.size());
    bool copied = false;
    for (int t = 0; t + 2 < indexCount; t += 3) {
        const int k[3] = {indices[t], indices[t + 1], indices[t + 2]};
        if (k[0] < 0 || k[1] < 0 || k[2] < 0 || k[0] >= vertexCount || k[1] >= vertexCount ||
            k[2] >= vertexCount) {
            continue;  // SDL rejects the call; nothing to fix
        }
        const SDL_Vertex& a = scratch_[k[0]];
        const SDL_Vertex& b = scratch_[k[1]];
        const SDL_Vertex& c = scratch_[k[2]];
        const float x1 = b.position.x - a.position.x, y1 = b.position.y - a.position.y;
        const float x2 = c.position.x - a.position.x, y2 = c.position.y - a.position.y;
        const float det = x1 * y2 - x2 * y1;
        if (det == 0.f)
            continue;
        const float u1 = b.tex_coord.x - a.tex_coord.x, u2 = c.tex_coord.x - a.tex_coord.x;
        const float v1 = b.tex_coord.y - a.tex_coord.y, v2 = c.tex_coord.y - a.tex_coord.y;
        // How u changes down the screen and v across it; both are zero for upright pictures.
        const float duDy = (x1 * u2 - x2 * u1) / det;
        const float dvDx = (v1 * y2 - v2 * y1) / det;
        constexpr float kEpsilon = 1e-7f;
        if (std::fabs(duDy) <= kEpsilon && std::fabs(dvDx) <= kEpsilon)
            continue;
        if (!copied) {
            indexScratch_.assign(indices, indices + indexCount);
            copied = true;
        }
        for (int j = 0; j < 3; ++j) {
            const SDL_Vertex copy = scratch_[k[j]];
            indexScratch_[t + j] = static_cast<int>(scratch_.size());
            scratch_.push_back(copy);
        }
    }
    return copied ? indexScratch_.data() : indices;
}

void SdlRendererDevice::endFrame() {
    if (!renderer_)
        return;
    if (offscreen_)
        SDL_SetRenderTarget(renderer_, nullptr);
    present(offscreen_ ? frame_ : nullptr);
}

Image SdlRendererDevice::readPixels() {
    Image img;
    if (!renderer_)
        return img;
    int w = offscreen_ ? frameWidth_ : static_cast<int>(outputPixels().width);
    int h = offscreen_ ? frameHeight_ : static_cast<int>(outputPixels().height);
    if (w <= 0 || h <= 0 || (offscreen_ && !frame_))
        return img;
    if (offscreen_)
        SDL_SetRenderTarget(renderer_, frame_);
    // Reading must not be clipped to the letterbox.
    SDL_RenderSetClipRect(renderer_, nullptr);
    img.rgba.resize(static_cast<size_t>(w) * h * 4);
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
