#pragma once
// Every button that pushes, pops or replaces a scene acts only while its own scene is on top of
// the stack. Taps of one frame all reach the scene that ran the frame before, so without this a
// second tap would change the stack again: a second pause screen, a second pop, a second replay.

namespace eng {
class Node;
}

/// True when `node` belongs to the scene on top of the engine's scene stack (the one that runs
/// from the next frame on); false once a press has covered, popped or replaced it.
bool sceneOnTop(const eng::Node* node);
