#pragma once
// SDL blits plain translucent pixels 1:1 several times faster than it tints, fades or stretches
// them, so a picture drawn the same way frame after frame (the same region at the same size on
// screen, with the same tint and opacity) keeps a baked copy with all of that applied, drawn 1:1
// with plain blending; so does a plain region of a big sheet, whose rows lie a whole sheet's row
// apart there. A way of drawing becomes a copy once asked for in a few frames (a change of
// opacity or size is a new way). A way seen in one frame only is let go once not asked for in
// the last frame; one that came back frame after frame (a pulsing picture's few sizes on screen
// recur), or a baked one, after two seconds without. Copies are bounded in number, in pixels and in
// how many are made per frame. Copies are kept by the texture they come from (its device texture),
// whose SDL texture may be made anew after a lost device.

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace eng {

struct RectangleCopy;

class TintCache {
  public:
    TintCache() = default;
    TintCache(const TintCache&) = delete;
    TintCache& operator=(const TintCache&) = delete;
    /// Lets go of every copy; call clear() first while the renderer still exists.
    ~TintCache() { clear(); }

    /// Whether `copy` of `texture` (`texW` x `texH` texels) is unmirrored and tinted, faded,
    /// stretched or a small part of a sheet, and when stretched lies wholly inside `clip` (the
    /// output's pixels the frame may touch): there a baked copy drawn 1:1 covers the very
    /// pixels, with the very values, the copy would. A plain region of a sheet is baked for its
    /// rows alone: read from the sheet, each of them lies a whole sheet's row from the next.
    static bool worthCaching(SDL_Texture* texture, const RectangleCopy& copy, const SDL_Rect& clip,
                             int texW, int texH);

    /// `copy`'s region of `source` (the SDL texture of `owner` now) at its size on screen with
    /// its colour applied, made by `renderer` in `pixelFormat` once it has been asked for in a few
    /// frames; null until then, when the cache is full or when SDL refuses. The
    /// renderer's target and clip are kept.
    /// With `pixels` (a caller that blends pixels itself), the bake is read back once and kept
    /// as pixels alone (ARGB8888, row after row): `pixels` is pointed at them and null returned;
    /// it is pointed at null when there are none (yet, or SDL refused), the bake then returned
    /// if there is one.
    SDL_Texture* baked(SDL_Renderer* renderer, uint32_t pixelFormat, const void* owner,
                       SDL_Texture* source, const RectangleCopy& copy,
                       const std::vector<uint32_t>** pixels = nullptr);
    /// The two triangles `six` (textured by `source`, the SDL texture of `owner` now; corners at
    /// whole pixels inside `width` x `height`, white and opaque) as SDL's software renderer
    /// rasterises them, copied without blending into a baked picture of that size, once asked
    /// for in a few frames; null until then, when the cache is full or when SDL refuses.
    /// SDL's rasteriser works on whole pixels, so a pair moved by whole pixels shows the very
    /// texels at the very pixels; drawn 1:1 with the pair's colour, the bake gives what SDL
    /// gives for the pair itself. The renderer's target and clip are kept.
    SDL_Texture* bakedTriangles(SDL_Renderer* renderer, uint32_t pixelFormat, const void* owner,
                                SDL_Texture* source, const SDL_Vertex (&six)[6], int width,
                                int height, const std::vector<uint32_t>** pixels = nullptr);
    /// Starts a new frame: ways that waited too long since last asked for are let go.
    void beginFrame();
    /// Lets go of every copy of `owner`, which is being destroyed or refilled.
    void forget(const void* owner);
    /// Frees every copy, as a device losing its render targets does (call it while the renderer
    /// still exists); a way that had one gets it again as soon as it is next asked for, so the
    /// frame after the loss is drawn as the frame before it.
    void lose();
    /// Lets go of every copy.
    void clear();
    /// Pixels held in baked copies, as textures or as pixels in memory.
    long bakedPixels() const { return bakedPixels_ + plainPixels_; }

  private:
    struct Key {
        const void* owner = nullptr;
        int x = 0, y = 0, w = 0, h = 0;  // the region, in texels
        int outW = 0, outH = 0;          // its size on screen
        uint32_t color = 0;
        // For a pair of triangles: each corner's pixel and texel, as SDL takes them.
        std::array<int, 24> corners{};
        bool triangles = false;
        bool operator==(const Key&) const = default;
        // A plain region (of a sheet) copied 1:1, which has a budget of its own: baked for its
        // rows' sake alone, it must never crowd out the tinted, faded and stretched.
        bool plain() const;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        SDL_Texture* baked = nullptr;  // null while only a candidate, or once read back
        int lastFrame = 0;
        int framesSeen = 0;            // frames it was asked for while kept, up to lastFrame
        bool remake = false;           // had a copy before a loss: made again when next asked for
        std::vector<uint32_t> pixels;  // the bake's pixels, once asked for
    };
    // The bake of `key`, made by `draw` (which draws `source`, unblended for the while, into the
    // bake, the renderer's target for the while)
    // once the way has been asked for in a few frames; null until then.
    template <class Draw>
    SDL_Texture* bake(SDL_Renderer* renderer, uint32_t pixelFormat, const Key& key, Draw draw,
                      SDL_Texture* source, const std::vector<uint32_t>** pixels);
    // The same without the pixels.
    template <class Draw>
    SDL_Texture* make(SDL_Renderer* renderer, uint32_t pixelFormat, const Key& key, Draw draw,
                      SDL_Texture* source);
    // Whether `pixels` more pixels (of the plain budget or the other) and one more entry fit,
    // after letting go of the ways unused longest (none drawn in this frame or the last) as far
    // as needed.
    bool makeRoom(long pixels, bool plain);
    // Reads `entry`'s bake back into its pixels, which replace it; false when SDL refuses.
    bool readBack(SDL_Renderer* renderer, const Key& key, Entry& entry);
    // Lets go of `entry`'s bake and pixels.
    void free(const Key& key, Entry& entry);
    // The one way entries go: those `expired` holds for are removed with their copies.
    template <class Expired>
    void drop(Expired expired);

    std::unordered_map<Key, Entry, KeyHash> entries_;
    int frame_ = 0;
    int bakesThisFrame_ = 0;
    int scannedFrame_ = -1;  // the frame in which makeRoom found nothing more to let go
    long bakedPixels_ = 0;   // tinted, faded and stretched copies, and pixels kept in memory
    long plainPixels_ = 0;   // plain regions
};

}  // namespace eng
