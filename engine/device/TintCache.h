#pragma once
// SDL blits plain translucent pixels several times faster than it tints or fades them, so a large
// picture drawn the same tinted or faded way frame after frame keeps a tinted copy of its region.
// A region becomes a copy the second frame running it is asked for (an opacity being animated
// never comes back the same); a region not asked for in the last frame is let go. Regions are
// kept by the texture they come from (its device texture), whose SDL texture may be made anew
// after a lost device.

#include <cstdint>
#include <vector>

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

struct RectangleCopy;

class TintCache {
  public:
    TintCache() = default;
    TintCache(const TintCache&) = delete;
    TintCache& operator=(const TintCache&) = delete;
    /// Lets go of every copy; call clear() first while the renderer still exists.
    ~TintCache() { clear(); }

    /// Whether `copy` of `texture` onto an output of `outW` x `outH` pixels is tinted or faded,
    /// unstretched and large enough on screen to be worth a copy.
    static bool worthCaching(SDL_Texture* texture, const RectangleCopy& copy, int outW, int outH);

    /// The region `src` of `source` (the SDL texture of `owner` now) with `color`
    /// (RectangleCopy::packedColor) applied, made by `renderer` in `pixelFormat` once it has been
    /// asked for in two frames running; null until then, when the cache is full or when SDL
    /// refuses. The renderer's target and clip are kept.
    SDL_Texture* region(SDL_Renderer* renderer, uint32_t pixelFormat, const void* owner,
                        SDL_Texture* source, const SDL_Rect& src, uint32_t color);
    /// Starts a new frame: regions not asked for in the last one are let go.
    void beginFrame();
    /// Lets go of every region of `owner`, which is being destroyed.
    void forget(const void* owner);
    /// Frees every copy, as a device losing its render targets does (call it while the renderer
    /// still exists); a region that had one gets it again as soon as it is next asked for, so
    /// the frame after the loss is drawn as the frame before it.
    void lose();
    /// Lets go of every region.
    void clear();

  private:
    struct Entry {
        const void* owner = nullptr;
        int x = 0, y = 0, w = 0, h = 0;
        uint32_t color = 0;
        SDL_Texture* tinted = nullptr;  // null while only a candidate
        int lastFrame = 0;
        bool remake = false;  // had a copy before a loss: made again when next asked for
    };
    // The one way entries go: those `expired` holds for are removed with their copies.
    template <class Expired>
    void drop(Expired expired);

    std::vector<Entry> entries_;
    int frame_ = 0;
};

}  // namespace eng
