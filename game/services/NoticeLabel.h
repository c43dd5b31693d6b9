#pragma once
// The short orange message shown at the centre of the screen when something the player asked
// for cannot be done ("Ad is not ready", "Coins are not enough"). Each call adds its own label,
// so repeated triggers stack at the same place.

#include <string>

namespace eng {
class Label;
class Node;
}  // namespace eng

struct NoticeLabel {
    /// Adds `text` (Bold, size 15, orange) at the centre of the visible area to `parent` at
    /// z-order 10; it removes itself 2.0 s later. Returns the label, owned by `parent`.
    static eng::Label* show(eng::Node* parent, const std::string& text);
};
