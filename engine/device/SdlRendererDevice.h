#pragma once
// The drawing shared by the window and headless backends: an SDL renderer that draws textured,
// coloured triangles (SDL_RenderGeometry) into an offscreen target, so the last finished frame
// can always be read back. Upright one-colour rectangles are drawn as rectangle copies instead,
// on whole pixels: SDL's software blitters are many times faster per pixel than its triangle
// rasteriser, and a GL renderer then covers the same pixels as the software one, so that the two
// draw the same picture. Subclasses only make the renderer.
//
// The parts live in files of their own: RectangleCopy (the rectangle fast path), TintCache
// (baked copies of pictures drawn tinted, faded or stretched the same way frame after frame),
// CanvasBlend (blending onto the headless canvas itself, faster than SDL's blitters and to the
// byte as they do) and TriangleFixes (the software rasteriser's work-arounds).

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/device/CopyBatch.h"
#include "engine/device/RenderDevice.h"
#include "engine/device/TintCache.h"

struct SDL_Color;
struct SDL_Rect;
struct SDL_Surface;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace eng {

class SdlTexture;
struct RectangleCopy;

class SdlRendererDevice : public RenderDevice {
  public:
    ~SdlRendererDevice() override;

    DeviceTexture* createTexture(const Image& image) override;
    DeviceTexture* createBlankTexture(int width, int height) override;
    bool fillTexture(DeviceTexture& texture, const Image& image) override;
    bool fillTextureRows(DeviceTexture& texture, int firstRow, int rows,
                         const uint8_t* rgba) override;
    void setViewport(const Letterbox& letterbox) override;
    Size outputPixels() const override;
    void beginFrame(Color4B clear) override;
    void drawTriangles(DeviceTexture* texture, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount, BlendMode blend) override;
    void endFrame() override;
    Image readPixels() override;
    void restoreTextures() override;
    void restoreTargets() override;
    void loseTextures() override;

    /// The name of SDL's renderer ("software", "opengl", "opengles2"...), or "" when none.
    std::string rendererName() const;

    /// Maps a point in design points (y up) to output pixels (y down) with the current viewport.
    Vec2 toPixels(Vec2 designPoint) const;
    /// The SDL renderer, for code that draws beside the engine on the same output (benchmarks);
    /// null when there is none.
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    /// Number of drawTriangles calls that reached the renderer since the last beginFrame.
    int drawCallsThisFrame() const { return drawCalls_; }

    /// Called by a texture of this device when it is destroyed.
    void forgetTexture(SdlTexture* texture);

  protected:
    /// Takes ownership of `renderer` (may be null: the device then draws nothing). With
    /// `offscreen`, frames are drawn into a texture that present() shows and readPixels() reads;
    /// without it they are drawn straight into the renderer's own target (a software surface).
    SdlRendererDevice(SDL_Renderer* renderer, bool offscreen);
    SDL_Renderer* renderer() const { return renderer_; }
    /// Whether frames from the next beginFrame on are drawn into the offscreen texture (true) or
    /// straight into the renderer's own target; called between frames only.
    void setOffscreen(bool offscreen) { offscreen_ = offscreen; }
    /// The SDL pixel format of every texture and frame target this device makes.
    static uint32_t pixelFormat();
    /// Shows the finished frame; `frame` is the offscreen texture, or null when not offscreen.
    virtual void present(SDL_Texture* frame) = 0;
    /// Destroys textures and the renderer; subclasses call it before freeing what the renderer
    /// draws into.
    void shutdown();
    /// The surface the renderer draws into when it is not offscreen and the device owns it
    /// (headless), which the device may then blend pictures onto itself; null otherwise.
    virtual SDL_Surface* canvas() const { return nullptr; }
    /// A new renderer like the one given at construction, once loseTextures() has destroyed it;
    /// null when none can be made (the device then draws nothing).
    virtual SDL_Renderer* remakeRenderer() { return nullptr; }

  private:
    bool ensureFrameTarget();
    // A static texture of this device's format and settings; null, logged, on failure.
    SDL_Texture* makeSdlTexture(int width, int height);
    // Sets rows [firstRow, firstRow + rows) of `texture`, `width` pixels wide, from RGBA rows.
    bool upload(SDL_Texture* texture, const uint8_t* rgba, int width, int firstRow, int rows);
    // This device's live texture behind `texture`, or null (logged) when it is not one.
    SdlTexture* ownTexture(DeviceTexture& texture);
    // Frees every texture's pixels, the tinted copies and the frame target (the textures stay,
    // empty).
    void dropTextures();
    // A new SDL texture for `texture` filled from its source; null (logged) when the source
    // fails or gives other pixels than the texture had.
    SDL_Texture* restoreFromSource(const SdlTexture& texture);
    // The letterbox (design area) in output pixels, as the frame is clipped to it.
    SDL_Rect letterboxPixels() const;
    // Splits the triangles into rectangle copies and runs of geometry, drawn in their order;
    // `batched`, all of them as one geometry command (CopyBatch). False when nothing reached
    // the renderer.
    bool drawSplitIntoCopies(SDL_Texture* sdlTex, DeviceTexture* texture, const int* indices,
                             int indexCount, bool batched);
    // One rectangle copy, from a baked copy where there is one.
    bool drawCopy(SDL_Texture* sdlTex, DeviceTexture* texture, const RectangleCopy& copy,
                  const SDL_Rect& clip);
    bool drawGeometry(SDL_Texture* sdlTex, DeviceTexture* texture, const int* indices,
                      int indexCount);
    // Whether pictures can be blended straight onto the canvas now (frames, not bakes, drawn).
    bool drawingOnCanvas() const;
    // Blends `width` x `height` `pixels` onto the canvas at (x, y) within the clip, tinted and
    // faded by `color`, added when `additive`, as SDL's modulating blitter would.
    bool blendOnCanvas(const std::vector<uint32_t>& pixels, int width, int height, int x, int y,
                       SDL_Color color, bool additive);
    // The pixels of the canvas a picture may change now: the renderer's clip, else all of it.
    SDL_Rect canvasClip() const;
    // Whether plain pictures can be blended onto the canvas from their textures' own pixels, as
    // SDL's blitter would (checked once).
    bool canvasReadsTextures();
    // Blends `width` x `height` plain `pixels` (rows `pitch` apart) onto the canvas at (x, y) by
    // their alpha, as SDL's blitter would.
    bool overOnCanvas(const uint32_t* pixels, int pitch, int width, int height, int x, int y);
    // The same from the region `src` of `sdlTex`, read where SDL keeps it.
    bool overFromTexture(SDL_Texture* sdlTex, const SDL_Rect& src, int x, int y);
    // Textured triangles on the software renderer: two in a row that SDL would rasterise one by
    // one are drawn from a bake of both where there is one; the rest go to SDL as they are.
    bool drawGeometryPairs(SDL_Texture* sdlTex, DeviceTexture* texture, const int* indices,
                           int indexCount);
    // Draws the triangles `first` and `second` (three indices each) from a bake, after the
    // `beforeCount` indices at `before` (the triangles SDL gets first); false, with nothing
    // drawn, when there is no bake for them.
    // Rasterises `six` (as TintCache::bakedTriangles takes them) into the scratch target and
    // reads the `width` x `height` pixels back into pairPixels_; false when it cannot.
    bool rasterisePair(SDL_Texture* sdlTex, const SDL_Vertex (&six)[6], int width, int height);
    bool drawBakedPair(SDL_Texture* sdlTex, DeviceTexture* texture, const int* first,
                       const int* second, const int* before, int beforeCount, bool& drew);
    SDL_Renderer* renderer_;
    bool offscreen_;
    bool software_ = false;
    SDL_Texture* frame_ = nullptr;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    bool viewportSet_ = false;
    Letterbox letterbox_;
    int drawCalls_ = 0;
    bool warnedForeignTexture_ = false;
    bool warnedOversized_ = false;
    bool warnedLostSource_ = false;
    int canvasReads_ = -1;  // canvasReadsTextures(): unknown, no, yes
    std::unordered_set<SdlTexture*> textures_;
    std::vector<SDL_Vertex> scratch_;
    std::vector<int> indexScratch_;
    std::vector<int> splitScratch_;
    std::vector<int> sequentialScratch_;
    std::vector<int> pendingScratch_;
    TintCache tints_;
    CopyBatch batch_;
    // A render target for pairs of triangles not baked, and their pixels read back.
    SDL_Texture* pairTarget_ = nullptr;
    int pairTargetWidth_ = 0;
    int pairTargetHeight_ = 0;
    std::vector<uint32_t> pairPixels_;
};

}  // namespace eng
