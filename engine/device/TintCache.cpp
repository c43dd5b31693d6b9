#include "engine/device/TintCache.h"

#include <SDL.h>

#include <functional>

#include "engine/device/RectangleCopy.h"

namespace eng {

namespace {

// Bounds of what is kept: a full-screen backdrop is 728 000 pixels, a ball 200 or so; the
// pixels are 4 bytes each.
constexpr long kMaxBakedPixels = 1536L * 1024;
constexpr size_t kMaxEntries = 1024;
// A way of drawing is baked once asked for in this many frames running, and at most this many
// are baked in one frame: particles that change size or colour every few frames would otherwise
// cost a bake each time.
constexpr int kFramesBeforeBaking = 3;
constexpr int kBakesPerFrame = 8;

}  // namespace

size_t TintCache::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<const void*>()(k.owner);
    for (uint64_t part : {static_cast<uint64_t>(k.x) << 32 | static_cast<uint32_t>(k.y),
                          static_cast<uint64_t>(k.w) << 32 | static_cast<uint32_t>(k.h),
                          static_cast<uint64_t>(k.outW) << 32 | static_cast<uint32_t>(k.outH),
                          static_cast<uint64_t>(k.color)}) {
        h ^= std::hash<uint64_t>()(part) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    }
    return h;
}

bool TintCache::worthCaching(SDL_Texture* texture, const RectangleCopy& c, const SDL_Rect& clip) {
    if (!texture || c.flip != SDL_FLIP_NONE || !(c.dst.w >= 1.f) || !(c.dst.h >= 1.f))
        return false;
    const bool stretched =
        c.src.w != static_cast<int>(c.dst.w) || c.src.h != static_cast<int>(c.dst.h);
    if (c.packedColor() == 0xffffffffu && !stretched)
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
    std::erase_if(entries_, [&](const auto& item) {
        if (!expired(item.first, item.second))
            return false;
        if (item.second.baked) {
            SDL_DestroyTexture(item.second.baked);
            bakedPixels_ -= static_cast<long>(item.first.outW) * item.first.outH;
        }
        return true;
    });
}

void TintCache::beginFrame() {
    ++frame_;
    bakesThisFrame_ = 0;
    drop([&](const Key&, const Entry& e) { return e.lastFrame < frame_ - 1; });
}

void TintCache::forget(const void* owner) {
    drop([&](const Key& k, const Entry&) { return k.owner == owner; });
}

void TintCache::lose() {
    // Lost twice before being asked for again, a way is still one that had a copy.
    drop([](const Key&, const Entry& e) { return !e.baked && !e.remake; });
    for (auto& [key, e] : entries_) {
        if (e.baked) {
            SDL_DestroyTexture(e.baked);
            bakedPixels_ -= static_cast<long>(key.outW) * key.outH;
        }
        e.baked = nullptr;
        e.remake = true;
    }
}

void TintCache::clear() {
    drop([](const Key&, const Entry&) { return true; });
}

SDL_Texture* TintCache::baked(SDL_Renderer* renderer, uint32_t pixelFormat, const void* owner,
                              SDL_Texture* source, const RectangleCopy& copy) {
    const SDL_Rect& src = copy.src;
    const Key key{owner,
                  src.x,
                  src.y,
                  src.w,
                  src.h,
                  static_cast<int>(copy.dst.w),
                  static_cast<int>(copy.dst.h),
                  copy.packedColor()};
    auto found = entries_.find(key);
    if (found == entries_.end()) {
        if (entries_.size() < kMaxEntries)
            entries_.emplace(key, Entry{nullptr, frame_, 1});
        return nullptr;
    }
    Entry& entry = found->second;
    if (entry.lastFrame < frame_) {
        entry.lastFrame = frame_;
        ++entry.framesRunning;
    }
    if (entry.baked)
        return entry.baked;
    // One that had a copy before a loss gets it back at once, whatever this frame has made, so
    // the frame after the loss draws as the one before it.
    if (!entry.remake &&
        (entry.framesRunning < kFramesBeforeBaking || bakesThisFrame_ >= kBakesPerFrame))
        return nullptr;
    const long pixels = static_cast<long>(key.outW) * key.outH;
    if (bakedPixels_ + pixels > kMaxBakedPixels)
        return nullptr;
    if (!entry.remake)
        ++bakesThisFrame_;

    SDL_Texture* baked =
        SDL_CreateTexture(renderer, pixelFormat, SDL_TEXTUREACCESS_TARGET, key.outW, key.outH);
    if (!baked)
        return nullptr;
    // Copied without blending, the tint, fade and stretch land in the pixels, alpha included.
    // Switching targets resets the clip rectangle, so it is put back.
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    SDL_Rect clip{};
    const bool clipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
    SDL_RenderGetClipRect(renderer, &clip);
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(source, &blend);
    bool ok = SDL_SetRenderTarget(renderer, baked) == 0;
    if (ok) {
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(source, copy.color.r, copy.color.g, copy.color.b);
        SDL_SetTextureAlphaMod(source, copy.color.a);
        ok = SDL_RenderCopy(renderer, source, &src, nullptr) == 0;
        SDL_SetTextureBlendMode(source, blend);
    }
    SDL_SetRenderTarget(renderer, target);
    SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
    if (!ok) {
        SDL_DestroyTexture(baked);
        return nullptr;
    }
    entry.baked = baked;
    entry.remake = false;
    bakedPixels_ += pixels;
    return baked;
}

}  // namespace eng
