#include "engine/device/SdlRendererDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/device/SdlTexture.h"
#include "engine/platform/Log.h"

namespace eng {

namespace {

SDL_BlendMode toSdl(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// SDL 2.26's software renderer finds a pixel's texel from the texel position of one corner
// times four times the triangle's doubled area in pixels, and keeps that product in 32 bits:
// past 2^31 it wraps, and the triangle shows other parts of the texture or reads outside it.
// Keeping texel x doubled area below 2^28 leaves a factor of two for rounding.
constexpr double kTexelAreaLimit = 268435456.0;
// Each cut quarters the area. Pieces off the screen are dropped, so only the few over it are
// cut again: sixteen cuts cost little and cover pictures millions of pixels across.
constexpr int kMaxCuts = 16;

struct Piece {
    SDL_Vertex v[3];
    int cuts;
};

SDL_Vertex midpoint(const SDL_Vertex& a, const SDL_Vertex& b) {
    // Symmetric in a and b, so triangles sharing an edge cut it at the very same point.
    auto mix = [](uint8_t p, uint8_t q) { return static_cast<uint8_t>((p + q) / 2); };
    SDL_Vertex m;
    m.position = {(a.position.x + b.position.x) * 0.5f, (a.position.y + b.position.y) * 0.5f};
    m.color = {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b),
               mix(a.color.a, b.color.a)};
    m.tex_coord = {(a.tex_coord.x + b.tex_coord.x) * 0.5f, (a.tex_coord.y + b.tex_coord.y) * 0.5f};
    return m;
}

}  // namespace

SdlRendererDevice::SdlRendererDevice(SDL_Renderer* renderer, bool offscreen)
    : renderer_(renderer), offscreen_(offscreen) {
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0)
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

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
    if (texture && !indices && software_ && vertexCount % 3 == 0) {
        // Unindexed triangles get indices so they can be cut up like indexed ones.
        sequentialScratch_.resize(static_cast<size_t>(vertexCount));
        for (int i = 0; i < vertexCount; ++i) sequentialScratch_[i] = i;
        indices = sequentialScratch_.data();
        indexCount = vertexCount;
    }
    if (texture && indices)
        indices = separateTurnedTriangles(indices, indexCount);
    if (texture && indices && software_) {
        indices =
            splitOversizedTriangles(indices, indexCount, static_cast<float>(texture->pixelWidth()),
                                    static_cast<float>(texture->pixelHeight()));
    }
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

const int* SdlRendererDevice::splitOversizedTriangles(const int* indices, int& indexCount,
                                                      float textureWidth, float textureHeight) {
    // A triangle too large for the software renderer is cut into quarters at its edge midpoints
    // until each piece fits; the pieces stay in this one draw call. The texel bound is at least
    // the texture's size, so the two halves of a quad are always cut alike and their shared
    // edge gets the same points on both sides.
    const float bound = std::max(textureWidth, textureHeight);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    auto excess = [&](const SDL_Vertex* v) {
        float texel = bound;
        for (int j = 0; j < 3; ++j) {
            texel = std::max({texel, std::fabs(v[j].tex_coord.x) * textureWidth,
                              std::fabs(v[j].tex_coord.y) * textureHeight});
        }
        const double doubledArea =
            std::fabs(static_cast<double>(v[1].position.x - v[0].position.x) *
                          (v[2].position.y - v[0].position.y) -
                      static_cast<double>(v[2].position.x - v[0].position.x) *
                          (v[1].position.y - v[0].position.y));
        return texel * doubledArea / kTexelAreaLimit;
    };
    auto offScreen = [&](const SDL_Vertex* v) {
        const auto [minX, maxX] = std::minmax({v[0].position.x, v[1].position.x, v[2].position.x});
        const auto [minY, maxY] = std::minmax({v[0].position.y, v[1].position.y, v[2].position.y});
        return maxX < 0.f || maxY < 0.f || minX > static_cast<float>(outW) ||
               minY > static_cast<float>(outH);
    };

    const int vertexCount = static_cast<int>(scratch_.size());
    bool copied = false;
    std::vector<Piece> pieces;
    for (int t = 0; t + 2 < indexCount; t += 3) {
        const int k[3] = {indices[t], indices[t + 1], indices[t + 2]};
        const bool valid = k[0] >= 0 && k[1] >= 0 && k[2] >= 0 && k[0] < vertexCount &&
                           k[1] < vertexCount && k[2] < vertexCount;
        Piece whole{{}, 0};
        if (valid) {
            for (int j = 0; j < 3; ++j) whole.v[j] = scratch_[k[j]];
        }
        // Invalid indices make SDL refuse the call; non-finite sizes are left as they come.
        const double over = valid ? excess(whole.v) : 0.0;
        if (!(over >= 1.0) || !std::isfinite(over)) {
            if (copied)
                splitScratch_.insert(splitScratch_.end(), k, k + 3);
            continue;
        }
        if (!copied) {
            splitScratch_.assign(indices, indices + t);
            copied = true;
        }
        pieces.push_back(whole);
        while (!pieces.empty()) {
            const Piece p = pieces.back();
            pieces.pop_back();
            if (offScreen(p.v))
                continue;
            if (excess(p.v) < 1.0) {
                for (const SDL_Vertex& v : p.v) {
                    splitScratch_.push_back(static_cast<int>(scratch_.size()));
                    scratch_.push_back(v);
                }
                continue;
            }
            if (p.cuts == kMaxCuts) {
                if (!warnedOversized_) {
                    Log::print(Log::Level::Error, "device",
                               "drawTriangles: a textured triangle is too large to draw; left out");
                    warnedOversized_ = true;
                }
                continue;
            }
            const SDL_Vertex ab = midpoint(p.v[0], p.v[1]);
            const SDL_Vertex bc = midpoint(p.v[1], p.v[2]);
            const SDL_Vertex ca = midpoint(p.v[2], p.v[0]);
            const int cuts = p.cuts + 1;
            pieces.push_back({{p.v[0], ab, ca}, cuts});
            pieces.push_back({{ab, p.v[1], bc}, cuts});
            pieces.push_back({{ca, bc, p.v[2]}, cuts});
            pieces.push_back({{ab, bc, ca}, cuts});
        }
    }
    if (!copied)
        return indices;
    indexCount = static_cast<int>(splitScratch_.size());
    return splitScratch_.data();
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
