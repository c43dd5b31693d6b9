#pragma once
// The state of a run as JSON, written by --dump at the end of a run:
//   "frames"      frames run
//   "sceneStack"  the scene stack, bottom to top: each scene's type and its game layer's type
//   "scene"       the running scene's node tree: for each node its type, name, tag, position,
//                 zOrder, visible, opacity, scale (x, y), rotation, rotation3D (x, y, z), color
//                 (the tint, r g b), and where they apply its sprite frame, a label's text, font
//                 file, font size and text colour (r g b a), a menu item's / button's enabled
//                 state and a draw node's dots (centre, radius, colour r g b a in 0-1); a
//                 label's layout: alignment [horizontal, vertical], dimensions [w, h] (0 when
//                 not fixed) and wrapWidth (0 when it does not wrap); a node's physics body:
//                 type, shapes (box or edgeBox with size and offset, circle with radius),
//                 category, collision and contact masks, group and velocity [x, y]; the
//                 timeScale of a node that runs on a scheduler of its own; then its children in
//                 drawing order
//   "game"        the game-wide state fields
//   "audio"       the music ("playing", "paused" or "stopped"), its track and the effects
//                 volume; then effectsPaused and musicPosition (seconds into the track)
//   "board"       the cells of the game in the stack, bottom row first: kind ("number",
//                 "extraBall", "coin"), hits, row, col (empty without a game)
//   "saved"       every saved key with its value
//   "sounds"      the effects and music the run asked to play, in order ("music:" marks music)
//   "savedWrites" every value the run saved, in order: key, value and the frame it was set in

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace eng {
class Engine;
class Node;
}  // namespace eng
class JsonWriter;

/// One value the run saved, and the frame it was set in.
struct SavedWrite {
    std::string key;
    std::variant<int32_t, bool> value;
    long frame = 0;
};

class StateDump {
  public:
    /// The whole dump of `engine` with the sounds played and the values saved so far.
    static std::string write(eng::Engine& engine, const std::vector<std::string>& sounds,
                             const std::vector<SavedWrite>& writes = {});
    /// One node and its subtree, as in the dump's "scene".
    static void writeNode(JsonWriter& json, eng::Node* node);
    /// The type of `node` as the code names it ("eng::Sprite", "GamePlay").
    static std::string typeName(const eng::Node* node);
};
