#pragma once
// A device drawing into a resizable desktop window through SDL's renderer. A frame is drawn
// either offscreen and then copied to the window, so that it stays readable once shown, or
// straight onto the window, which saves drawing the whole frame a second time (on a GL driver
// rasterising on the processor that copy was a fifth of a frame) but leaves nothing to read
// back once SDL has swapped buffers. In the browser frames are always drawn straight onto the
// canvas, which stays readable until the page has control again.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/device/SdlRendererDevice.h"

struct SDL_Window;

namespace eng {

class SdlWindowDevice : public SdlRendererDevice {
  public:
    /// Opens a resizable window of `width` x `height` screen units; SDL video must be
    /// initialised. `crisp` selects nearest-pixel scaling of the frame onto the window.
    /// `renderer` names SDL's render driver ("software", "opengl", "opengles2"); empty takes
    /// SDL's first accelerated one, or its software one when there is none. With `keepFrames`
    /// every frame is kept readable; without it only those asked for with keepNextFrame().
    /// Null, with one log line, when no window or renderer can be made.
    static std::unique_ptr<SdlWindowDevice> create(const std::string& title, int width, int height,
                                                   bool crisp = false,
                                                   const std::string& renderer = {},
                                                   bool keepFrames = true);
    ~SdlWindowDevice() override;

    /// The window, for event handling by the program.
    SDL_Window* window() const { return window_; }
    /// Keeps the window from being made smaller than `width` x `height` screen units.
    void setMinimumSize(int width, int height);
    /// Shows the picture in `png` (PNG bytes) as the window's icon; false when it does not
    /// decode, and the window keeps the icon it had.
    bool setIcon(const std::vector<uint8_t>& png);
    /// Switches between the window and the whole screen (the frame letterboxed in both).
    void toggleFullscreen();
    /// True while the window fills the screen.
    bool fullscreen() const;
    /// True when the last frame shown can still be read back (drawn offscreen, then copied);
    /// false when it was drawn straight onto the window, or onto a canvas the browser clears
    /// once it is shown.
    bool keepsLastFrame() const;
    /// Draws the next frame offscreen so that it can be read back once shown (a screenshot);
    /// in the browser, where the canvas is read before it is cleared, this changes nothing.
    void keepNextFrame();

    void beginFrame(Color4B clear) override;
    void endFrame() override;
    /// The last frame; empty, with one log line, when it was drawn straight onto a desktop
    /// window, where the swap has left nothing defined to read.
    Image readPixels() override;

  protected:
    void present(SDL_Texture* frame) override;
    SDL_Renderer* remakeRenderer() override;

  private:
    SdlWindowDevice(SDL_Window* window, SDL_Renderer* renderer, bool crisp, bool keepFrames);
    SDL_Window* window_;
    bool crisp_;
    bool keepFrames_;
    bool keepNext_ = false;
    // Whether the frame being drawn, then the last one finished, went offscreen.
    bool keepingThis_ = false;
    bool keptLast_ = false;
    bool shownStraight_ = false;
    bool warnedUnreadable_ = false;
    // The driver the renderer was made with, so that a remade one is the same.
    std::string driver_;
};

}  // namespace eng
