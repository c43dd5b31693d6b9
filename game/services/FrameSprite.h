#pragma once
// Sprites for the game's scenes that survive a missing picture: the engine logs the missing
// name and the scene goes on with an empty sprite in its place, so the layout and buttons still
// work.

#include <string>

namespace eng {
class Sprite;
}  // namespace eng

struct FrameSprite {
    /// A sprite of sprite-sheet frame `name`, or an empty sprite when the frame is missing.
    /// Autoreleased.
    static eng::Sprite* create(const std::string& name);
    /// A sprite of the picture file `file`, or an empty sprite when it cannot be loaded.
    /// Autoreleased.
    static eng::Sprite* createFromFile(const std::string& file);
};
