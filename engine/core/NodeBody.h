#pragma once
// The hook through which a physics module attaches a body to a node. The core knows nothing
// about physics; it only tells the body when it is attached, when its node enters or leaves a
// running scene and when the node's transform was changed by the game.

#include "engine/base/Ref.h"

namespace eng {

class Node;

class NodeBody : public Ref {
  public:
    /// Called when the body is set on `node` (the node does not retain itself; it retains the
    /// body).
    virtual void onAttach(Node* node) = 0;
    /// Called when the body is taken off its node (replaced, or the node is destroyed).
    virtual void onDetach() = 0;
    /// Called when the node enters a running scene (after the node's own onEnter work).
    virtual void onNodeEnter() {}
    /// Called when the node leaves a running scene.
    virtual void onNodeExit() {}
    /// Called after the game changed the node's position, rotation or scale.
    virtual void onNodeTransformChanged() {}
};

}  // namespace eng
