#pragma once
// The running frame as a bare SDL program would draw it, for the browser benchmark: the game
// draws the frame once more through a device that notes its calls, each quad becomes one SDL copy
// (texture region, destination, turn, mirroring, colour, blending), and the textures those copies
// use are read back. The list is plain text, the pixels (every texture, then the game's own
// picture of that frame, RGBA rows top down) one block of bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class Engine;
}

class FrameCapture {
  public:
    /// Captures the running scene of `engine`; false with `why` when it drew something other
    /// than quads or a texture could not be read back.
    bool capture(eng::Engine& engine, std::string& why);

    /// "W H clipX clipY clipW clipH textures copies", a "w h" line per texture, then one line
    /// per copy (web/bench/CapturedCopy.h).
    const std::string& list() const { return list_; }
    /// The textures' pixels in list order, then the game's picture.
    const std::vector<uint8_t>& pixels() const { return pixels_; }

  private:
    std::string list_;
    std::vector<uint8_t> pixels_;
};
