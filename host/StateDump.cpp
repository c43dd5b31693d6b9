/*
 * Builds the dump by passing one JsonWriter from section to section, so the order of the calls is
 * the order of the keys. StateDump::write opens the outer object, and the section writers add
 * their own key and value to it. numbers, color, writeSaved, writeShape and writeNode write a bare
 * value instead: their caller must have written the key, or be inside an array. writeNode calls
 * itself for the children, and casts each node to the types that have more to tell. Each container
 * a helper opens must be closed before it returns, or the sections after it end up nested inside.
 */
#include "host/StateDump.h"

#include <cxxabi.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <typeinfo>
#include <variant>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/Widget.h"
#include "game/app/GameView.h"
#include "host/JsonWriter.h"

namespace {

// Floats, such as a position or a draw node's 0-1 colour channels.
void numbers(JsonWriter& json, std::initializer_list<double> values) {
    json.beginArray();
    for (double v : values) json.value(v);
    json.endArray();
}

// A colour of 8-bit channels, each 0-255.
void color(JsonWriter& json, std::initializer_list<int> channels) {
    json.beginArray();
    for (int c : channels) json.value(c);
    json.endArray();
}

// Adds a key to the object the caller has open, here the node's own, so it must be called before
// that object is closed. A draw node without dots still gets an empty array, which tells it from a
// node that cannot have any.
void writeDots(JsonWriter& json, const eng::DrawNode& dots) {
    json.key("dots");
    json.beginArray();
    for (const eng::DrawNode::Dot& dot : dots.getDots()) {
        json.beginObject();
        json.key("centre");
        numbers(json, {dot.pos.x, dot.pos.y});
        json.key("radius");
        json.value(double(dot.radius));
        json.key("color");
        numbers(json, {dot.color.r, dot.color.g, dot.color.b, dot.color.a});
        json.endObject();
    }
    json.endArray();
}

// Writes just the value, as its callers have different keys for it. The variant has two
// alternatives, so what is not an int32_t is a bool and std::get cannot throw; a third alternative
// would need a branch of its own here.
void writeSaved(JsonWriter& json, const std::variant<int32_t, bool>& value) {
    if (const auto* number = std::get_if<int32_t>(&value)) {
        json.value(int(*number));
    } else {
        json.value(std::get<bool>(value));
    }
}

// The last name is the fallback: whatever is neither LEFT nor CENTER reads "right", and in the
// overload below whatever is neither TOP nor CENTER reads "bottom".
const char* alignmentName(eng::TextHAlignment h) {
    return h == eng::TextHAlignment::LEFT     ? "left"
           : h == eng::TextHAlignment::CENTER ? "center"
                                              : "right";
}

const char* alignmentName(eng::TextVAlignment v) {
    return v == eng::TextVAlignment::TOP      ? "top"
           : v == eng::TextVAlignment::CENTER ? "center"
                                              : "bottom";
}

// Continues the label's node object with three more keys rather than opening an object of its own.
void writeLabelLayout(JsonWriter& json, const eng::Label& label) {
    json.key("alignment");
    json.beginArray();
    json.value(alignmentName(label.getHorizontalAlignment()));
    json.value(alignmentName(label.getVerticalAlignment()));
    json.endArray();
    const eng::Size box = label.getDimensions();
    json.key("dimensions");
    numbers(json, {box.width, box.height});
    json.key("wrapWidth");
    json.value(double(label.getMaxLineWidth()));
}

// One element of the "shapes" array, hence an object without a key.
void writeShape(JsonWriter& json, const eng::PhysicsShape& shape) {
    json.beginObject();
    json.key("shape");
    // The "shape" key is already out, so each case has to write its value first and only then add
    // keys of its own. A new shape type needs a case that does the same.
    switch (shape.getType()) {
        case eng::PhysicsShape::Type::Circle:
            json.value("circle");
            json.key("radius");
            json.value(double(shape.getRadius()));
            break;
        case eng::PhysicsShape::Type::Box:
        case eng::PhysicsShape::Type::EdgeBox: {
            // Both kinds of box have a size; the border is written for the edge box alone.
            const bool edges = shape.getType() == eng::PhysicsShape::Type::EdgeBox;
            json.value(edges ? "edgeBox" : "box");
            json.key("size");
            numbers(json, {shape.getSize().width, shape.getSize().height});
            if (edges) {
                json.key("border");
                json.value(double(shape.getBorder()));
            }
            break;
        }
    }
    json.key("offset");
    numbers(json, {shape.getOffset().x, shape.getOffset().y});
    json.endObject();
}

// Adds the "body" key to the node's open object. The masks are cast to long long to name one
// integer overload of JsonWriter.
void writeBody(JsonWriter& json, const eng::PhysicsBody& body) {
    json.key("body");
    json.beginObject();
    json.key("type");
    json.value(body.isDynamic() ? "dynamic" : "static");
    json.key("shapes");
    json.beginArray();
    for (const auto& shape : body.getShapes()) writeShape(json, *shape);
    json.endArray();
    json.key("category");
    json.value(static_cast<long long>(body.getCategoryBitmask()));
    json.key("collision");
    json.value(static_cast<long long>(body.getCollisionBitmask()));
    json.key("contact");
    json.value(static_cast<long long>(body.getContactTestBitmask()));
    json.key("group");
    json.value(body.getGroup());
    const eng::Vec2 velocity = body.getVelocity();
    json.key("velocity");
    numbers(json, {velocity.x, velocity.y});
    json.endObject();
}

// The music's state decides three of the values. Playing is tested before paused, and music that
// is neither counts as stopped.
void writeAudio(JsonWriter& json, const eng::AudioEngine& audio) {
    const bool playing = audio.isBackgroundMusicPlaying();
    const bool paused = audio.isBackgroundMusicPaused();
    json.key("audio");
    json.beginObject();
    json.key("music");
    json.value(playing ? "playing" : paused ? "paused" : "stopped");
    json.key("track");
    // Stopped music gets an empty track here and position 0 below, so the keys are there in every
    // state and no earlier track shows up as the current one.
    json.value(playing || paused ? audio.getBackgroundMusic() : std::string());
    json.key("effectsVolume");
    json.value(double(audio.getEffectsVolume()));
    json.key("effectsPaused");
    json.value(audio.areEffectsPaused());
    json.key("musicPosition");
    json.value(playing || paused ? audio.getBackgroundMusicPosition() : 0.0);
    json.endObject();
}

}  // namespace

// Applied to the object and not to the pointer, typeid gives the node's real class, which
// writeSceneStack relies on to find the game's layer. The node must not be null: typeid would
// throw std::bad_typeid.
std::string StateDump::typeName(const eng::Node* node) {
    const char* mangled = typeid(*node).name();
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so the pointer owns it with std::free as its
    // deleter. Status 0 means success; on any other result the mangled name is returned, so there
    // is still a type to write.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

// Writes one object per node, depth first: the keys common to all nodes, then those that depend on
// its type, then the children. The caller provides the place for it, either after a key or inside
// an array, and a node that is not null.
void StateDump::writeNode(JsonWriter& json, eng::Node* node) {
    json.beginObject();
    json.key("type");
    json.value(typeName(node));
    json.key("name");
    json.value(node->getName());
    json.key("tag");
    json.value(node->getTag());
    json.key("position");
    json.beginArray();
    json.value(double(node->getPositionX()));
    json.value(double(node->getPositionY()));
    json.endArray();
    json.key("zOrder");
    json.value(node->getLocalZOrder());
    json.key("visible");
    json.value(node->isVisible());
    json.key("opacity");
    json.value(int(node->getOpacity()));
    json.key("scale");
    json.beginArray();
    json.value(double(node->getScaleX()));
    json.value(double(node->getScaleY()));
    json.endArray();
    json.key("rotation");
    json.value(double(node->getRotation()));
    const eng::Vec3 rotation3D = node->getRotation3D();
    json.key("rotation3D");
    numbers(json, {rotation3D.x, rotation3D.y, rotation3D.z});
    const eng::Color3B tint = node->getColor();
    json.key("color");
    color(json, {tint.r, tint.g, tint.b});
    // The casts are separate tests, not an else chain: a node that is several of these types gets
    // the keys of each, and a plain node gets none.
    if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) {
        json.key("frame");
        json.value(sprite->getSpriteFrameName());
    }
    if (auto* label = dynamic_cast<eng::Label*>(node)) {
        json.key("text");
        json.value(label->getString());
        json.key("font");
        json.value(label->getFontFile());
        json.key("fontSize");
        json.value(double(label->getFontSize()));
        const eng::Color4B text = label->getTextColor();
        json.key("textColor");
        color(json, {text.r, text.g, text.b, text.a});
        writeLabelLayout(json, *label);
    }
    if (auto* item = dynamic_cast<eng::MenuItem*>(node)) {
        json.key("enabled");
        json.value(item->isEnabled());
    }
    // Uses the same key as a menu item, so a reader looks for "enabled" whichever kind of button
    // it is.
    if (auto* widget = dynamic_cast<eng::ui::Widget*>(node)) {
        json.key("enabled");
        json.value(widget->isEnabled());
    }
    if (auto* dots = dynamic_cast<eng::DrawNode*>(node))
        writeDots(json, *dots);
    // A cast of a null pointer gives null, so a node without a body simply has no "body" key.
    if (auto* body = dynamic_cast<const eng::PhysicsBody*>(node->getPhysicsBody()))
        writeBody(json, *body);
    // A node on a clock of its own (the danger line's pulse) says how fast that clock runs.
    const eng::Director* director = eng::Director::getInstance();
    // Only a scheduler other than the director's is worth a key; nodes that share the common one
    // are left out, as is every node when there is no director to compare with.
    if (const eng::Scheduler* own = node->getScheduler();
        own && director && own != director->getScheduler()) {
        json.key("timeScale");
        json.value(double(own->getTimeScale()));
    }
    json.key("children");
    json.beginArray();
    // Each child is written complete, with its own subtree, before the next begins, so the
    // recursion goes as deep as the tree.
    for (eng::Node* child : node->getChildren()) writeNode(json, child);
    json.endArray();
    json.endObject();
}

namespace {

// Every scene of the stack, bottom first, with the game layer that names its screen.
void writeSceneStack(JsonWriter& json, eng::Director& director) {
    json.key("sceneStack");
    json.beginArray();
    for (eng::Scene* scene : director.getSceneStack()) {
        // The game's screens are layers on plain scenes: name the scene by its game layer.
        std::string screen;
        // Takes the first child whose type name does not begin with "eng::". With children
        // "eng::Sprite" and "GamePlay" the screen is "GamePlay"; with engine nodes alone it stays
        // an empty string.
        for (eng::Node* child : scene->getChildren()) {
            const std::string type = StateDump::typeName(child);
            // Searching backwards from position 0 can match at the very start only, so this is a
            // prefix test: "eng::" further inside a name does not count.
            if (type.rfind("eng::", 0) != 0) {
                screen = type;
                break;
            }
        }
        json.beginObject();
        json.key("scene");
        json.value(StateDump::typeName(scene));
        json.key("screen");
        json.value(screen);
        json.endObject();
    }
    json.endArray();
}

// The values the game's scenes hand to each other.
void writeGameWide(JsonWriter& json) {
    // A static call, so these values need neither a scene nor a director.
    const GameWideState game = GameView::gameWide();
    json.key("game");
    json.beginObject();
    json.key("soundOn");
    json.value(game.soundOn);
    json.key("continueGranted");
    json.value(game.continueGranted);
    json.key("ballTotal");
    json.value(game.ballTotal);
    json.key("lastScore");
    json.value(game.lastScore);
    json.endObject();
}

// The board as the player reads it, so a host needs no knowledge of the node tree.
void writeBoard(JsonWriter& json, eng::Director& director) {
    // Cells come in the order GameView lists them, and the array is written even when there are
    // none.
    json.key("board");
    json.beginArray();
    for (const GameCell& cell : GameView(director).cells()) {
        json.beginObject();
        json.key("kind");
        // As in PlanBoard::read, a kind that is neither of the first two is taken for a coin; a
        // new kind has to be added in both places.
        json.value(cell.kind == BlockKind::Number      ? "number"
                   : cell.kind == BlockKind::ExtraBall ? "extraBall"
                                                       : "coin");
        json.key("hits");
        json.value(cell.hits);
        json.key("row");
        json.value(cell.row);
        json.key("col");
        json.value(cell.col);
        json.endObject();
    }
    json.endArray();
}

// The saved progress as it stands, key by key.
void writeStore(JsonWriter& json, const eng::KeyValueStore& store) {
    // The store's own keys become the keys of this object, unlike the list of writes below, where
    // one key may appear many times and so has to be a value.
    json.key("saved");
    json.beginObject();
    for (const auto& [key, value] : store.entries()) {
        json.key(key);
        writeSaved(json, value);
    }
    json.endObject();
}

// Every write to the saved progress, in order, with its frame.
void writeSavedWrites(JsonWriter& json, const std::vector<SavedWrite>& writes) {
    json.key("savedWrites");
    json.beginArray();
    // The caller's order is kept, so for a key written twice the later entry is the newer value.
    for (const SavedWrite& write : writes) {
        json.beginObject();
        json.key("key");
        json.value(write.key);
        json.key("value");
        writeSaved(json, write.value);
        json.key("frame");
        json.value(static_cast<long long>(write.frame));
        json.endObject();
    }
    json.endArray();
}

}  // namespace

std::string StateDump::write(eng::Engine& engine, const std::vector<std::string>& sounds,
                             const std::vector<SavedWrite>& writes) {
    JsonWriter json;
    json.beginObject();
    json.key("frames");
    json.value(static_cast<long long>(engine.frames()));
    eng::Director& director = engine.director();
    writeSceneStack(json, director);
    json.key("scene");
    // The key is already written and needs a value, so without a running scene it gets null
    // instead of being dropped.
    if (eng::Scene* running = director.getRunningScene()) {
        writeNode(json, running);
    } else {
        json.null();
    }
    writeGameWide(json);
    writeAudio(json, engine.audio());
    writeBoard(json, director);
    writeStore(json, engine.store());
    json.key("sounds");
    json.beginArray();
    for (const std::string& sound : sounds) json.value(sound);
    json.endArray();
    writeSavedWrites(json, writes);
    json.endObject();
    // text() refers to a string inside the local writer; returning by value copies it before the
    // writer is destroyed.
    return json.text();
}
