// The dump's node tree is the tree the game really has: the same labels and sprite frames, in
// drawing order, as the harness reads from the live scene.

#include <gtest/gtest.h>

#include <regex>

#include "desktop/JsonWriter.h"
#include "desktop/StateDump.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "tests/harness/GameHarness.h"

namespace {

// Collects in document order each string value stored under `key`. The text comes back still
// escaped, so a label holding a quote would read \" here and differ from the live one.
std::vector<std::string> valuesOf(const std::string& json, const std::string& key) {
    // An escaped character is consumed as a pair, so the quote in \" does not end the value.
    // Numbers don't match, and exactly one space must follow the colon.
    const std::regex pattern("\"" + key + "\": \"((?:[^\"\\\\]|\\\\.)*)\"");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(json.begin(), json.end(), pattern);
         it != std::sregex_iterator(); ++it) {
        out.push_back((*it)[1].str());
    }
    return out;
}

TEST(DumpTest, NodeTreeMatchesTheLiveScene) {
    GameHarness harness;
    ASSERT_TRUE(harness.launchApp());
    harness.step(120);
    harness.tap({160, 235});  // the menu's play button
    harness.step(180);
    ASSERT_NE(harness.runningScene(), nullptr);

    JsonWriter json;
    StateDump::writeNode(json, harness.runningScene());
    const std::string tree = json.text();

    // Comparing whole vectors also catches a missing, doubled or reordered entry.
    EXPECT_EQ(valuesOf(tree, "text"), harness.labelTexts());
    std::vector<std::string> frames;
    for (eng::Sprite* sprite : harness.all<eng::Sprite>()) {
        frames.push_back(sprite->getSpriteFrameName());
    }
    EXPECT_EQ(valuesOf(tree, "frame"), frames);
    EXPECT_NE(tree.find("\"type\": \"GamePlay\""), std::string::npos);
    EXPECT_NE(tree.find("\"frame\": \"title_bg.png\""), std::string::npos);
}

TEST(DumpTest, StringsStayValidJson) {
    JsonWriter json;
    json.beginObject();
    json.key("text");
    // \x takes every hex digit after it, so it stays last in the literal.
    json.value(std::string("a \"quoted\" back\\slash\nnew\tline \x01"));
    json.endObject();
    // The exact text also pins the colon spacing that valuesOf relies on.
    EXPECT_EQ(json.text(),
              "{\n  \"text\": \"a \\\"quoted\\\" back\\\\slash\\nnew\\tline \\u0001\"\n}\n");
}

}  // namespace
