#include "engine/device/TintCache.h"

#include <SDL.h>

#include <algorithm>

#include "engine/device/RectangleCopy.h"

namespace eng {

namespace {

// Copies tinted or faded over at least this many pixels keep a tinted copy of their picture
// (a full-screen backdrop is 728 000); at most this many are kept, each used every frame.
constexpr int kTintedArea = 200000;
constexpr size_t kMaxCopies = 4;
// Candidates are remembered up to this many.
constexpr size_t kMaxEntries = kMaxCopies * 4;

}  // namespace

bool TintCache::worthCaching(SDL_Texture* texture, const RectangleCopy& c, int outW, int outH) {
    if (!texture || c.packedColor() == 0xffffffffu || c.flip != SDL_FLIP_NONE ||
        c.src.w != static_cast<int>(c.dst.w) || c.src.h != static_cast<int>(c.dst.h)) {
        return false;
    }
    const int x0 = std::max(0, static_cast<int>(c.dst.x));
    const int y0 = std::max(0, static_cast<int>(c.dst.y));
    const int x1 = std::min(outW, static_cast<int>(c.dst.x + c.dst.w));
    const int y1 = std::min(outH, static_cast<int>(c.dst.y + c.dst.h));
    return x1 > x0 && y1 > y0 && static_cast<long>(x1 - x0) * (y1 - y0) >= kTintedArea;
}

template <class Expired>
void TintCache::drop(Expired expired) {
    std::erase_if(entries_, [&](const Entry& e) {
        if (!expired(e))
            return false;
        if (e.tinted)
            SDL_DestroyTexture(e.tinted);
        return true;
    });
}

void TintCache::beginFrame() {
    ++frame_;
    drop([&](const Entry& e) { return e.lastFrame < frame_ - 1; });
}

void TintCache::forget(const void* owner) {
    drop([&](const Entry& e) { return e.owner == owner; });
}

void TintCache::lose() {
    // Lost twice before being asked for again, a region is still one that had a copy.
    drop([](const Entry& e) { return !e.tinted && !e.remake; });
    for (Entry& e : entries_) {
        if (e.tinted)
            SDL_DestroyTexture(e.tinted);
        e.tinted = nullptr;
        e.remake = true;
    }
}

void TintCache::clear() {
    drop([](const Entry&) { return true; });
}

SDL_Texture* TintCache::region(SDL_Renderer* renderer, uint32_t pixelFormat, const void* owner,
                               SDL_Texture* source, const SDL_Rect& src, uint32_t color) {
    auto same = [&](const Entry& e) {
        return e.owner == owner && e.x == src.x && e.y == src.y && e.w == src.w && e.h == src.h &&
               e.color == color;
    };
    auto found = std::find_if(entries_.begin(), entries_.end(), same);
    if (found == entries_.end()) {
        if (entries_.size() < kMaxEntries)
            entries_.push_back({owner, src.x, src.y, src.w, src.h, color, nullptr, frame_});
        return nullptr;
    }
    const bool seenBefore = found->lastFrame < frame_ || found->remake;
    found->lastFrame = frame_;
    if (found->tinted || !seenBefore)
        return found->tinted;
    const auto made = std::count_if(entries_.begin(), entries_.end(),
                                    [](const Entry& e) { return e.tinted != nullptr; });
    if (static_cast<size_t>(made) >= kMaxCopies)
        return nullptr;

    SDL_Texture* tinted =
        SDL_CreateTexture(renderer, pixelFormat, SDL_TEXTUREACCESS_TARGET, src.w, src.h);
    if (!tinted)
        return nullptr;
    // Copied without blending, the tint and fade land in the pixels, alpha included. Switching
    // targets resets the clip rectangle, so it is put back.
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    SDL_Rect clip{};
    const bool clipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
    SDL_RenderGetClipRect(renderer, &clip);
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(source, &blend);
    bool ok = SDL_SetRenderTarget(renderer, tinted) == 0;
    if (ok) {
        SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(source, static_cast<uint8_t>(color >> 24),
                               static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8));
        SDL_SetTextureAlphaMod(source, static_cast<uint8_t>(color));
        ok = SDL_RenderCopy(renderer, source, &src, nullptr) == 0;
        SDL_SetTextureBlendMode(source, blend);
    }
    SDL_SetRenderTarget(renderer, target);
    SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
    if (!ok) {
        SDL_DestroyTexture(tinted);
        return nullptr;
    }
    found->tinted = tinted;
    found->remake = false;
    return tinted;
}

}  // namespace eng
