#include "engine/device/TintCache.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "engine/device/KeptTarget.h"
#include "engine/device/RectangleCopy.h"

namespace eng {

namespace {

// Bounds of what is kept, the pixels 4 bytes each: tinted, faded and stretched copies (a
// full-screen backdrop is 728 000 pixels, a ball 200 or so), and apart from them plain regions
// of sheets (the board's is a million).
constexpr long kMaxBakedPixels = 1536L * 1024;
constexpr long kMaxPlainPixels = 1280L * 1024;
constexpr size_t kMaxEntries = 1024;
constexpr size_t kEntriesFreedAtOnce = 64;
// A way of drawing is baked once asked for in this many frames while kept, and at most this many
// are baked in one frame: particles that change size or colour every few frames would otherwise
// cost a bake each time.
constexpr int kFramesBeforeBaking = 3;
// A way asked for in this many frames running comes back: a pulsing picture goes through the same
// few sizes on screen over and over, a frame or two each, so such a way is kept as long as a baked
// one while it waits. One seen in a single frame (a colour that changes every frame) is let go
// after a frame without.
constexpr int kFramesToRecur = 2;
constexpr int kBakesPerFrame = 8;
// A baked way is let go once not asked for in this many frames (a picture shown again after a
// pause finds its copy); one waiting to be baked once not asked for in the last frame.
constexpr int kKeepFrames = 120;
// A plain region at most this share of its texture's area is a part of a sheet.
constexpr long kSheetShare = 2;

}  // namespace

size_t TintCache::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<const void*>()(k.owner);
    for (uint64_t part : {static_cast<uint64_t>(k.x) << 32 | static_cast<uint32_t>(k.y),
                          static_cast<uint64_t>(k.w) << 32 | static_cast<uint32_t>(k.h),
                          static_cast<uint64_t>(k.outW) << 32 | static_cast<uint32_t>(k.outH),
                          static_cast<uint64_t>(k.color)}) {
        h ^= std::hash<uint64_t>()(part) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    }
    if (k.triangles) {
        for (int part : k.corners)
            h ^= std::hash<int>()(part) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    }
    return h;
}

bool TintCache::worthCaching(SDL_Texture* texture, const RectangleCopy& c, const SDL_Rect& clip,
                             int texW, int texH) {
    if (!texture || c.flip != SDL_FLIP_NONE || !(c.dst.w >= 1.f) || !(c.dst.h >= 1.f))
        return false;
    const bool stretched =
        c.src.w != static_cast<int>(c.dst.w) || c.src.h != static_cast<int>(c.dst.h);
    const bool partOfSheet =
        static_cast<long>(c.src.w) * c.src.h * kSheetShare <= static_cast<long>(texW) * texH;
    if (c.packedColor() == 0xffffffffu && !stretched && !partOfSheet)
        return false;
    // A 1:1 copy clips exactly. Clipped, SDL stretches a part of the region on its own and
    // lands a pixel here and there apart from the whole; only whole stretched copies keep the
    // picture exactly.
    if (!stretched)
        return true;
    return c.dst.x >= static_cast<float>(clip.x) && c.dst.y >= static_cast<float>(clip.y) &&
           c.dst.x + c.dst.w <= static_cast<float>(clip.x + clip.w) &&
           c.dst.y + c.dst.h <= static_cast<float>(clip.y + clip.h);
}

template <class Expired>
void TintCache::drop(Expired expired) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!expired(it->first, it->second)) {
            ++it;
            continue;
        }
        free(it->first, it->second);
        it = entries_.erase(it);
    }
}

void TintCache::beginFrame() {
    ++frame_;
    bakesThisFrame_ = 0;
    drop([&](const Key&, const Entry& e) {
        const bool kept =
            e.baked || !e.pixels.empty() || e.remake || e.framesSeen >= kFramesToRecur;
        return e.lastFrame < frame_ - (kept ? kKeepFrames : 1);
    });
}

void TintCache::forget(const void* owner) {
    drop([&](const Key& k, const Entry&) { return k.owner == owner; });
}

void TintCache::lose() {
    // Lost twice before being asked for again, a way is still one that had a copy.
    drop([](const Key&, const Entry& e) { return !e.baked && e.pixels.empty() && !e.remake; });
    for (auto& [key, e] : entries_) {
        free(key, e);
        e.remake = true;
    }
}

bool TintCache::Key::plain() const {
    return color == 0xffffffffu && !triangles && w == outW && h == outH;
}

void TintCache::free(const Key& key, Entry& e) {
    const long pixels = static_cast<long>(key.outW) * key.outH;
    long& held = key.plain() ? plainPixels_ : bakedPixels_;
    if (e.baked)
        SDL_DestroyTexture(e.baked);
    if (e.baked || !e.pixels.empty())
        held -= pixels;
    e.baked = nullptr;
    e.pixels = {};
}

bool TintCache::makeRoom(long pixels, bool plain) {
    auto fits = [&] {
        return (plain ? plainPixels_ + pixels <= kMaxPlainPixels
                      : bakedPixels_ + pixels <= kMaxBakedPixels) &&
               entries_.size() < kMaxEntries;
    };
    if (fits())
        return true;
    // A scan that failed let go of every paused way; none comes back before the next frame.
    if (scannedFrame_ == frame_)
        return false;
    // Only ways not drawn in the last frame go (those of this frame and the last are in use),
    // the longest unused first.
    // Short of pixels, only ways of the same budget help.
    const bool shortOfEntries = entries_.size() >= kMaxEntries;
    std::vector<std::pair<int, const Key*>> paused;
    for (const auto& [key, entry] : entries_) {
        if (entry.lastFrame < frame_ - 1 && (shortOfEntries || key.plain() == plain))
            paused.emplace_back(entry.lastFrame, &key);
    }
    std::sort(paused.begin(), paused.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // A slice more than needed goes (64 entries, a sixteenth of the pixels), so that the next new
    // ways do not scan and sort again one by one.
    const size_t roomy = shortOfEntries ? kMaxEntries - kEntriesFreedAtOnce : kMaxEntries;
    for (const auto& [lastFrame, key] : paused) {
        auto it = entries_.find(*key);
        free(it->first, it->second);
        entries_.erase(it);
        const long held = plain ? plainPixels_ : bakedPixels_;
        const long bound = plain ? kMaxPlainPixels : kMaxBakedPixels;
        if (fits() && entries_.size() <= roomy && held + pixels <= bound - bound / 16)
            return true;
    }
    if (fits())
        return true;
    scannedFrame_ = frame_;
    return false;
}

bool TintCache::readBack(SDL_Renderer* renderer, const Key& key, Entry& entry) {
    const long pixels = static_cast<long>(key.outW) * key.outH;
    std::vector<uint32_t> read(static_cast<size_t>(pixels));
    bool ok = false;
    {
        const KeptTarget kept(renderer);
        ok = SDL_SetRenderTarget(renderer, entry.baked) == 0 &&
             SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, read.data(),
                                  key.outW * 4) == 0;
    }
    if (!ok)
        return false;
    // The pixels take the bake's place, and its room.
    SDL_DestroyTexture(entry.baked);
    entry.baked = nullptr;
    entry.pixels = std::move(read);
    return true;
}

void TintCache::clear() {
    drop([](const Key&, const Entry&) { return true; });
}

SDL_Texture* TintCache::baked(SDL_Renderer* renderer, uint32_t pixelFormat, const void* owner,
                              SDL_Texture* source, const RectangleCopy& copy,
                              const std::vector<uint32_t>** pixels) {
    const SDL_Rect& src = copy.src;
    Key key{owner,
            src.x,
            src.y,
            src.w,
            src.h,
            static_cast<int>(copy.dst.w),
            static_cast<int>(copy.dst.h),
            copy.packedColor()};
    return bake(
        renderer, pixelFormat, key,
        [&] {
            // Copied without blending, the tint, fade and stretch land in the pixels, alpha
            // included.
            SDL_SetTextureColorMod(source, copy.color.r, copy.color.g, copy.color.b);
            SDL_SetTextureAlphaMod(source, copy.color.a);
            return SDL_RenderCopy(renderer, source, &src, nullptr) == 0;
        },
        source, pixels);
}

SDL_Texture* TintCache::bakedTriangles(SDL_Renderer* renderer, uint32_t pixelFormat,
                                       const void* owner, SDL_Texture* source,
                                       const SDL_Vertex (&six)[6], int width, int height,
                                       const std::vector<uint32_t>** pixels) {
    Key key{owner, 0, 0, 0, 0, width, height, 0xffffffffu};
    key.triangles = true;
    int w = 0, h = 0;
    SDL_QueryTexture(source, nullptr, nullptr, &w, &h);
    for (int i = 0; i < 6; ++i) {
        // Pixels and texels as SDL's software renderer truncates them.
        const SDL_Vertex& v = six[i];
        key.corners[static_cast<size_t>(i * 4)] = static_cast<int>(v.position.x);
        key.corners[static_cast<size_t>(i * 4 + 1)] = static_cast<int>(v.position.y);
        key.corners[static_cast<size_t>(i * 4 + 2)] =
            static_cast<int>(v.tex_coord.x * static_cast<float>(w));
        key.corners[static_cast<size_t>(i * 4 + 3)] =
            static_cast<int>(v.tex_coord.y * static_cast<float>(h));
    }
    return bake(
        renderer, pixelFormat, key,
        [&] {
            // Unblended, white and opaque: SDL's rasteriser then copies each texel as it is.
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
            SDL_RenderClear(renderer);
            // Indexed, each corner apart: SDL then never takes the two for a rectangle copy.
            static constexpr int kApart[6] = {0, 1, 2, 3, 4, 5};
            return SDL_RenderGeometry(renderer, source, six, 6, kApart, 6) == 0;
        },
        source, pixels);
}

template <class Draw>
SDL_Texture* TintCache::bake(SDL_Renderer* renderer, uint32_t pixelFormat, const Key& key,
                             Draw draw, SDL_Texture* source, const std::vector<uint32_t>** pixels) {
    if (pixels)
        *pixels = nullptr;
    SDL_Texture* made = make(renderer, pixelFormat, key, draw, source);
    auto found = entries_.find(key);
    if (!pixels || found == entries_.end())
        return made;
    Entry& entry = found->second;
    if (entry.pixels.empty() && (!made || !readBack(renderer, key, entry)))
        return made;
    *pixels = &entry.pixels;
    return nullptr;
}

template <class Draw>
SDL_Texture* TintCache::make(SDL_Renderer* renderer, uint32_t pixelFormat, const Key& key,
                             Draw draw, SDL_Texture* source) {
    auto found = entries_.find(key);
    if (found == entries_.end()) {
        if (makeRoom(0, key.plain()))
            entries_.emplace(key, Entry{nullptr, frame_, 1, false, {}});
        return nullptr;
    }
    Entry& entry = found->second;
    if (entry.lastFrame < frame_) {
        entry.lastFrame = frame_;
        ++entry.framesSeen;
    }
    if (entry.baked || !entry.pixels.empty())
        return entry.baked;
    // One that had a copy before a loss gets it back at once, whatever this frame has made, so
    // the frame after the loss draws as the one before it.
    if (!entry.remake &&
        (entry.framesSeen < kFramesBeforeBaking || bakesThisFrame_ >= kBakesPerFrame))
        return nullptr;
    const long pixels = static_cast<long>(key.outW) * key.outH;
    if (!makeRoom(pixels, key.plain()))
        return nullptr;
    if (!entry.remake)
        ++bakesThisFrame_;

    SDL_Texture* baked =
        SDL_CreateTexture(renderer, pixelFormat, SDL_TEXTUREACCESS_TARGET, key.outW, key.outH);
    if (!baked)
        return nullptr;
    // Switching targets resets the clip rectangle, so it is put back.
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(source, &blend);
    bool ok = false;
    {
        const KeptTarget kept(renderer);
        ok = SDL_SetRenderTarget(renderer, baked) == 0;
        if (ok) {
            SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
            ok = draw();
            SDL_SetTextureBlendMode(source, blend);
        }
    }
    if (!ok) {
        SDL_DestroyTexture(baked);
        return nullptr;
    }
    entry.baked = baked;
    entry.remake = false;
    (key.plain() ? plainPixels_ : bakedPixels_) += pixels;
    return baked;
}

}  // namespace eng
