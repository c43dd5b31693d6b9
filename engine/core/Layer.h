#pragma once
// A full-screen container node: screens derive from it. A new layer is as large as the visible
// area; it does not cascade opacity or colour to its children.

#include "engine/core/Node.h"

namespace eng {

class Layer : public Node {
  public:
    /// An autoreleased layer of the visible size.
    static Layer* create();
    bool init() override;
    Layer() = default;
};

}  // namespace eng
