#pragma once
// The look shared by the pause and game-over screens: a dimmed picture over the frozen play
// scene and buttons whose text is a separate label beside them.

#include <functional>
#include <string>

namespace eng {
class MenuItemSprite;
class Ref;
class Scene;
}  // namespace eng

struct ScreenOverlay {
    /// Adds the frame "bg_image.png" to `scene`, centred on the visible area, grey at opacity 70.
    static void addBackground(eng::Scene* scene);
    /// A menu item showing frame `frame` both normally and pressed, and `disabledFrame` (may be
    /// null) while disabled; `callback` runs on a press. Autoreleased.
    static eng::MenuItemSprite* makeButton(const std::string& frame, const char* disabledFrame,
                                           std::function<void(eng::Ref*)> callback);
};
