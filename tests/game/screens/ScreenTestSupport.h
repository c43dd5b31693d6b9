#pragma once
// Shared by the screen tests: the view and sprite sheets a launch would have set up, and
// presses on menu items at their centre, as a finger would.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Services.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/MenuItem.h"
#include "tests/harness/GameHarness.h"

namespace screens_test {

/// For tests that show a screen directly: installs the game's view (so screens built next see
/// the real visible size) and registers the two sheets the loading screen would have loaded.
inline void prepareScreens(GameHarness& game) {
    game.show(eng::Scene::create());
    eng::services().frames->addSpriteFramesWithFile("home_page.plist");
    eng::services().frames->addSpriteFramesWithFile("shop_image.plist");
}

/// The centre of `item` in design points.
inline eng::Vec2 centreOf(const eng::Node* item) {
    const eng::Size size = item->getContentSize();
    return item->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
}

/// Touches `item` down and up at its centre and runs one frame.
inline void press(GameHarness& game, const eng::Node* item) {
    game.tap(centreOf(item));
}

/// How many times `name` appears in `list`.
inline long countOf(const std::vector<std::string>& list, const std::string& name) {
    return std::count(list.begin(), list.end(), name);
}

}  // namespace screens_test
