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

// One texel or pixel in 64: corners this close to an edge sit on it (transforms built from
// sines and cosines leave such dust on upright quads).
constexpr float kOnEdge = 1.f / 64;

bool sameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Copies tinted or faded over at least this many pixels keep a tinted copy of their picture
// (a full-screen backdrop is 728 000); at most this many are kept, each used every frame.
constexpr int kTintedArea = 200000;
constexpr size_t kMaxTintedRegions = 4;

uint32_t packed(const SDL_Color& c) {
    return static_cast<uint32_t>(c.r) << 24 | static_cast<uint32_t>(c.g) << 16 |
           static_cast<uint32_t>(c.b) << 8 | c.a;
}

// Rectangles reaching further than this from the canvas are left to the triangle path, which
// cuts them safely; pixel edges of the rest fit an int with room to spare.
constexpr float kFar = 16777216.f;

// The first pixel whose centre lies at or past `at`: a copy covers the same pixels as the two
// triangles would, those whose centres lie inside.
int pixelEdge(float at) {
    return static_cast<int>(std::ceil(at - 0.5f));
}

// An upright rectangle in whole pixels, the texels it shows (mirrored by `flip`) and its one
// colour.
struct RectangleCopy {
    SDL_Rect src{};
    SDL_FRect dst{};
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_Color color{};
};

// Whether the two triangles `v` (three corners each, in pixels) cover an upright rectangle once,
// in one colour, with the texture running along the screen axes (untextured when `texW` is 0).
bool asRectangle(const SDL_Vertex* const (&v)[6], int texW, int texH, int outW, int outH,
                 RectangleCopy& out) {
    float minX = v[0]->position.x, maxX = minX, minY = v[0]->position.y, maxY = minY;
    for (const SDL_Vertex* p : v) {
        minX = std::min(minX, p->position.x);
        maxX = std::max(maxX, p->position.x);
        minY = std::min(minY, p->position.y);
        maxY = std::max(maxY, p->position.y);
    }
    if (!(maxX - minX > kOnEdge) || !(maxY - minY > kOnEdge) || !(minX > -kFar) || !(maxX < kFar) ||
        !(minY > -kFar) || !(maxY < kFar)) {
        return false;
    }
    // Corners are numbered 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right; texel
    // coordinates are kept per side.
    int corners[2] = {0, 0};
    float sideU[2] = {0.f, 0.f}, sideV[2] = {0.f, 0.f};
    bool seenU[2] = {false, false}, seenV[2] = {false, false};
    for (int i = 0; i < 6; ++i) {
        const SDL_Vertex& p = *v[i];
        if (!sameColor(p.color, v[0]->color))
            return false;
        int right = 0, bottom = 0;
        if (std::fabs(p.position.x - minX) <= kOnEdge)
            right = 0;
        else if (std::fabs(p.position.x - maxX) <= kOnEdge)
            right = 1;
        else
            return false;
        if (std::fabs(p.position.y - minY) <= kOnEdge)
            bottom = 0;
        else if (std::fabs(p.position.y - maxY) <= kOnEdge)
            bottom = 1;
        else
            return false;
        corners[i / 3] |= 1 << (right | bottom << 1);
        if (texW > 0) {
            const float u = p.tex_coord.x * static_cast<float>(texW);
            const float w = p.tex_coord.y * static_cast<float>(texH);
            if (!seenU[right]) {
                sideU[right] = u;
                seenU[right] = true;
            } else if (!(std::fabs(sideU[right] - u) <= kOnEdge)) {
                return false;
            }
            if (!seenV[bottom]) {
                sideV[bottom] = w;
                seenV[bottom] = true;
            } else if (!(std::fabs(sideV[bottom] - w) <= kOnEdge)) {
                return false;
            }
        }
    }
    // Each triangle has three distinct corners, and the two leave out opposite ones: they meet
    // along a diagonal and cover the rectangle exactly once.
    const int left0 = 15 & ~corners[0], left1 = 15 & ~corners[1];
    auto single = [](int m) { return m != 0 && (m & (m - 1)) == 0; };
    if (!single(left0) || !single(left1) ||
        ((left0 | left1) != 0b1001 && (left0 | left1) != 0b0110))
        return false;

    const int x0 = pixelEdge(minX), x1 = pixelEdge(maxX);
    const int y0 = pixelEdge(minY), y1 = pixelEdge(maxY);
    out.dst = {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
               static_cast<float>(y1 - y0)};
    out.color = v[0]->color;
    if (texW <= 0)
        return true;

    // Texel edges, mirrored where the texture runs right to left or bottom to top.
    auto span = [](float from, float to, int size, int& start, int& length, bool& mirrored) {
        mirrored = from > to;
        const float lo = std::min(from, to), hi = std::max(from, to);
        if (!(lo >= -kOnEdge) || !(hi <= static_cast<float>(size) + kOnEdge))
            return false;  // past the edge: the triangle path decides what shows there
        int a = static_cast<int>(std::lround(lo)), b = static_cast<int>(std::lround(hi));
        if (a == b) {
            // Narrower than a texel: the one texel under it, stretched.
            a = std::clamp(static_cast<int>(std::floor(lo)), 0, size - 1);
            b = a + 1;
        }
        start = a;
        length = b - a;
        return true;
    };
    bool mirrorX = false, mirrorY = false;
    if (!span(sideU[0], sideU[1], texW, out.src.x, out.src.w, mirrorX) ||
        !span(sideV[0], sideV[1], texH, out.src.y, out.src.h, mirrorY)) {
        return false;
    }
    out.flip = static_cast<SDL_RendererFlip>((mirrorX ? SDL_FLIP_HORIZONTAL : 0) |
                                             (mirrorY ? SDL_FLIP_VERTICAL : 0));
    // SDL stretches or mirrors a rectangle reaching past the canvas through a scratch surface
    // of its whole size, every time: the triangle path only touches what shows.
    const bool reshaped = out.src.w != x1 - x0 || out.src.h != y1 - y0 || out.flip != SDL_FLIP_NONE;
    if (reshaped && (x0 < 0 || y0 < 0 || x1 > outW || y1 > outH))
        return false;
    return true;
}

// Whether `c` is a large unstretched copy tinted or faded, worth a tinted copy of its picture.
bool worthTinting(SDL_Texture* texture, const RectangleCopy& c, int outW, int outH) {
    if (!texture || packed(c.color) == 0xffffffffu || c.flip != SDL_FLIP_NONE ||
        c.src.w != static_cast<int>(c.dst.w) || c.src.h != static_cast<int>(c.dst.h)) {
        return false;
    }
    const int x0 = std::max(0, static_cast<int>(c.dst.x));
    const int y0 = std::max(0, static_cast<int>(c.dst.y));
    const int x1 = std::min(outW, static_cast<int>(c.dst.x + c.dst.w));
    const int y1 = std::min(outH, static_cast<int>(c.dst.y + c.dst.h));
    return x1 > x0 && y1 > y0 && static_cast<long>(x1 - x0) * (y1 - y0) >= kTintedArea;
}

// Draws `c`, from `tinted` (its region with the colour applied) when there is one.
bool drawCopy(SDL_Renderer* renderer, SDL_Texture* texture, const RectangleCopy& c,
              SDL_Texture* tinted) {
    if (!texture) {
        SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
        return SDL_RenderFillRectF(renderer, &c.dst) == 0;
    }
    if (tinted) {
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_GetTextureBlendMode(texture, &blend);
        SDL_SetTextureBlendMode(tinted, blend);
        return SDL_RenderCopyF(renderer, tinted, nullptr, &c.dst) == 0;
    }
    SDL_SetTextureColorMod(texture, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(texture, c.color.a);
    if (c.flip == SDL_FLIP_NONE)
        return SDL_RenderCopyF(renderer, texture, &c.src, &c.dst) == 0;
    return SDL_RenderCopyExF(renderer, texture, &c.src, &c.dst, 0.0, nullptr, c.flip) == 0;
}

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

uint32_t SdlRendererDevice::pixelFormat() {
    // SDL's software blitters tint and fade ARGB8888 onto ARGB8888 with code made for it; the
    // byte order of our images only has a generic per-pixel path, about twice as slow.
    return SDL_PIXELFORMAT_ARGB8888;
}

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
    dropTintedRegions(nullptr);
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
    // A later texture may get the same address.
    if (texture->sdlTexture())
        dropTintedRegions(texture->sdlTexture());
}

DeviceTexture* SdlRendererDevice::createTexture(const Image& image) {
    if (!renderer_ || image.empty() ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        Log::print(Log::Level::Error, "device", "createTexture: no renderer or malformed image");
        return nullptr;
    }
    SDL_Texture* tex = SDL_CreateTexture(renderer_, pixelFormat(), SDL_TEXTUREACCESS_STATIC,
                                         image.width, image.height);
    if (!tex) {
        Log::print(Log::Level::Error, "device", "createTexture %dx%d failed: %s", image.width,
                   image.height, SDL_GetError());
        return nullptr;
    }
    // Converted a band of rows at a time: a second copy of a whole sheet would raise the peak
    // and, once freed, tends to stay in the process's heap.
    constexpr int kBandRows = 64;
    const int pitch = image.width * 4;
    std::vector<uint8_t> band(static_cast<size_t>(pitch) * std::min(kBandRows, image.height));
    for (int y = 0; y < image.height; y += kBandRows) {
        const int rows = std::min(kBandRows, image.height - y);
        SDL_ConvertPixels(image.width, rows, SDL_PIXELFORMAT_RGBA32,
                          image.rgba.data() + static_cast<size_t>(y) * pitch, pitch, pixelFormat(),
                          band.data(), pitch);
        const SDL_Rect area{0, y, image.width, rows};
        SDL_UpdateTexture(tex, &area, band.data(), pitch);
    }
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
    frame_ = SDL_CreateTexture(renderer_, pixelFormat(), SDL_TEXTUREACCESS_TARGET, w > 0 ? w : 1,
                               h > 0 ? h : 1);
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
    ++frameNumber_;
    // Tinted copies and candidates not drawn in the last frame are let go.
    std::erase_if(tintedRegions_, [&](const TintedRegion& r) {
        if (r.lastFrame >= frameNumber_ - 1)
            return false;
        if (r.tinted)
            SDL_DestroyTexture(r.tinted);
        return true;
    });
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
    if (!indices && software_ && vertexCount % 3 == 0) {
        // Unindexed triangles get indices so they can be sorted and cut up like indexed ones.
        sequentialScratch_.resize(static_cast<size_t>(vertexCount));
        for (int i = 0; i < vertexCount; ++i) sequentialScratch_[i] = i;
        indices = sequentialScratch_.data();
        indexCount = vertexCount;
    }
    bool drew = false;
    if (software_ && indices && indexCount % 3 == 0 &&
        std::all_of(indices, indices + indexCount,
                    [&](int k) { return k >= 0 && k < vertexCount; })) {
        drew = drawSplitIntoCopies(sdlTex, texture, indices, indexCount);
    } else {
        // Anything malformed goes to SDL as it came, which refuses it.
        drew = drawGeometry(sdlTex, texture, indices, indexCount);
    }
    if (drew)
        ++drawCalls_;
}

bool SdlRendererDevice::drawSplitIntoCopies(SDL_Texture* sdlTex, DeviceTexture* texture,
                                            const int* indices, int indexCount) {
    // Pairs of triangles making an upright rectangle are copied; the triangles between them are
    // gathered and drawn as geometry just before the next copy, so the order stays exact.
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    const int texW = texture ? texture->pixelWidth() : 0;
    const int texH = texture ? texture->pixelHeight() : 0;
    pendingScratch_.clear();
    bool drew = false;
    int t = 0;
    while (t < indexCount) {
        RectangleCopy copy;
        if (t + 6 <= indexCount) {
            const SDL_Vertex* six[6];
            for (int j = 0; j < 6; ++j) six[j] = &scratch_[indices[t + j]];
            if (asRectangle(six, texW, texH, outW, outH, copy)) {
                if (copy.color.a != 0 && copy.dst.w > 0 && copy.dst.h > 0) {
                    if (!pendingScratch_.empty()) {
                        drew |= drawGeometry(sdlTex, texture, pendingScratch_.data(),
                                             static_cast<int>(pendingScratch_.size()));
                        pendingScratch_.clear();
                    }
                    SDL_Texture* tinted = worthTinting(sdlTex, copy, outW, outH)
                                              ? tintedRegion(sdlTex, copy.src, packed(copy.color))
                                              : nullptr;
                    drew |= drawCopy(renderer_, sdlTex, copy, tinted);
                }
                t += 6;
                continue;
            }
        }
        const SDL_Vertex& a = scratch_[indices[t]];
        const SDL_Vertex& b = scratch_[indices[t + 1]];
        const SDL_Vertex& c = scratch_[indices[t + 2]];
        // A triangle transparent at every corner changes no pixel in either blend mode.
        if (a.color.a != 0 || b.color.a != 0 || c.color.a != 0)
            pendingScratch_.insert(pendingScratch_.end(), indices + t, indices + t + 3);
        t += 3;
    }
    if (!pendingScratch_.empty()) {
        drew |= drawGeometry(sdlTex, texture, pendingScratch_.data(),
                             static_cast<int>(pendingScratch_.size()));
    }
    return drew;
}

bool SdlRendererDevice::drawGeometry(SDL_Texture* sdlTex, DeviceTexture* texture,
                                     const int* indices, int indexCount) {
    if (sdlTex) {
        // Copies tint and fade through the texture; triangles carry their own colours.
        SDL_SetTextureColorMod(sdlTex, 255, 255, 255);
        SDL_SetTextureAlphaMod(sdlTex, 255);
    }
    if (texture && indices)
        indices = separateTurnedTriangles(indices, indexCount);
    if (texture && indices && software_) {
        indices =
            splitOversizedTriangles(indices, indexCount, static_cast<float>(texture->pixelWidth()),
                                    static_cast<float>(texture->pixelHeight()));
    }
    return SDL_RenderGeometry(renderer_, sdlTex, scratch_.data(), static_cast<int>(scratch_.size()),
                              indices, indices ? indexCount : 0) == 0;
}

SDL_Texture* SdlRendererDevice::tintedRegion(SDL_Texture* source, const SDL_Rect& src,
                                             uint32_t color) {
    auto same = [&](const TintedRegion& r) {
        return r.source == source && r.x == src.x && r.y == src.y && r.w == src.w && r.h == src.h &&
               r.color == color;
    };
    auto found = std::find_if(tintedRegions_.begin(), tintedRegions_.end(), same);
    if (found == tintedRegions_.end()) {
        // A first sighting: an opacity being animated never comes back the same.
        if (tintedRegions_.size() < kMaxTintedRegions * 4)
            tintedRegions_.push_back(
                {source, src.x, src.y, src.w, src.h, color, nullptr, frameNumber_});
        return nullptr;
    }
    const bool seenBefore = found->lastFrame < frameNumber_;
    found->lastFrame = frameNumber_;
    if (found->tinted || !seenBefore)
        return found->tinted;
    const auto made = std::count_if(tintedRegions_.begin(), tintedRegions_.end(),
                                    [](const TintedRegion& r) { return r.tinted != nullptr; });
    if (static_cast<size_t>(made) >= kMaxTintedRegions)
        return nullptr;

    SDL_Texture* tinted =
        SDL_CreateTexture(renderer_, pixelFormat(), SDL_TEXTUREACCESS_TARGET, src.w, src.h);
    if (!tinted)
        return nullptr;
    // Copied without blending, the tint and fade land in the pixels, alpha included. Switching
    // targets resets the clip rectangle, so it is put back.
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_Rect clip{};
    const bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    SDL_RenderGetClipRect(renderer_, &clip);
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(source, &blend);
    bool ok = SDL_SetRenderTarget(renderer_, tinted) == 0;
    if (ok) {
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(source, static_cast<uint8_t>(color >> 24),
                               static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8));
        SDL_SetTextureAlphaMod(source, static_cast<uint8_t>(color));
        ok = SDL_RenderCopy(renderer_, source, &src, nullptr) == 0;
        SDL_SetTextureBlendMode(source, blend);
    }
    SDL_SetRenderTarget(renderer_, target);
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
    if (!ok) {
        SDL_DestroyTexture(tinted);
        return nullptr;
    }
    found->tinted = tinted;
    return tinted;
}

void SdlRendererDevice::dropTintedRegions(SDL_Texture* source) {
    std::erase_if(tintedRegions_, [&](const TintedRegion& r) {
        if (source && r.source != source)
            return false;
        if (r.tinted)
            SDL_DestroyTexture(r.tinted);
        return true;
    });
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
