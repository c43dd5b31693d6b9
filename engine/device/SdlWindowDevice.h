#pragma once
// A device drawing into a resizable desktop window through SDL's renderer. Frames are drawn
// offscreen and then copied to the window, so the last frame stays readable after it is shown;
// in the browser they are drawn straight onto the canvas.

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
    /// SDL's first accelerated one, or its software one when there is none. Null, with one log
    /// line, when no window or renderer can be made.
    static std::unique_ptr<SdlWindowDevice> create(const std::string& title, int width, int height,
                                                   bool crisp = false,
                                                   const std::string& renderer = {});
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
    /// false where it is drawn straight onto a canvas the browser clears once it is shown.
    bool keepsLastFrame() const;

  protected:
    void present(SDL_Texture* frame) override;
    SDL_Renderer* remakeRenderer() override;

  private:
    SdlWindowDevice(SDL_Window* window, SDL_Renderer* renderer, bool crisp);
    SDL_Window* window_;
    bool crisp_;
    // The driver the renderer was made with, so that a remade one is the same.
    std::string driver_;
};

}  // namespace eng
