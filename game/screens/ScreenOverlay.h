#pragma once
// The look shared by the pause and game-over screens: a dimmed picture over the frozen play
// scene and buttons whose text is a separate label beside them.

#include <functional>
#include <string>

#include "engine/core/Scene.h"

namespace eng {
class MenuItemSprite;
class Ref;
}  // namespace eng

struct ScreenOverlay {
    /// A plain scene with the dimmed background and a new `Screen` layer (Screen::create) over
    /// it; null when either cannot be made. Autoreleased.
    template <class Screen>
    static eng::Scene* createScene() {
        eng::Scene* scene = eng::Scene::create();
        if (scene == nullptr)
            return nullptr;
        addBackground(scene);
        Screen* layer = Screen::create();
        if (layer == nullptr)
            return nullptr;
        scene->addChild(layer);
        return scene;
    }
    /// Adds the frame "bg_image.png" to `scene`, centred on the visible area, grey at opacity 70.
    static void addBackground(eng::Scene* scene);
    /// A menu item showing frame `frame` both normally and pressed, and `disabledFrame` (may be
    /// null) while disabled; `callback` runs on a press. Autoreleased.
    static eng::MenuItemSprite* makeButton(const std::string& frame, const char* disabledFrame,
                                           std::function<void(eng::Ref*)> callback);
};
