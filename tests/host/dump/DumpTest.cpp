// The dump's node tree is the tree the game really has: the same labels and sprite frames, in
// drawing order, as the harness reads from the live scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/render/DrawNode.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "host/JsonWriter.h"
#include "host/StateDump.h"
#include "tests/harness/GameHarness.h"

namespace {

// Turns a node tree, or the state of a whole engine, into JSON text and checks that text as it
// stands, without parsing it. One check pulls the string values of a key out in order and holds
// them against what the harness reads from the running scene. Others strip the layout and look for
// an exact run of keys and values, after building a small tree by hand or driving the audio engine
// step by step. The last writes one string on its own and compares the complete output.
std::vector<std::string> valuesOf(const std::string& json, const std::string& key) {
    // Matches only the writer's own layout, with one space after the colon. A backslash and the
    // character after it are taken as a pair, so an escaped quote does not end the value. The
    // captured text stays escaped: a"b in a label comes back as a\"b.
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

    // Comparing whole vectors checks count and order too, so a label that is missing, doubled or
    // out of place fails.
    EXPECT_EQ(valuesOf(tree, "text"), harness.labelTexts());
    std::vector<std::string> frames;
    for (eng::Sprite* sprite : harness.all<eng::Sprite>()) {
        frames.push_back(sprite->getSpriteFrameName());
    }
    EXPECT_EQ(valuesOf(tree, "frame"), frames);
    // Two empty lists would also be equal above; these searches show that the tap led into the
    // game and that sprites were dumped.
    EXPECT_NE(tree.find("\"type\": \"GamePlay\""), std::string::npos);
    EXPECT_NE(tree.find("\"frame\": \"title_bg.png\""), std::string::npos);
}

// The dump without its layout, so a test can look for a run of keys and values in one piece.
std::string compact(std::string json) {
    // remove_if only moves the kept characters forward, and erase cuts off the tail. Spaces inside
    // string values go as well, so the expected text must have none. The unsigned char matters
    // because isspace is undefined for negative values.
    json.erase(std::remove_if(json.begin(), json.end(),
                              [](unsigned char c) { return std::isspace(c) != 0; }),
               json.end());
    return json;
}

TEST(DumpTest, NodesShowTheirTintTurnFontAndDots) {
    GameHarness harness;
    eng::Node* root = eng::Node::create();
    root->setColor(eng::Color3B{166, 166, 166});
    // Three different angles make swapped axes visible; the third, 90, is also expected alone as
    // "rotation".
    root->setRotation3D(eng::Vec3(30, -45, 90));
    eng::Label* label = eng::Label::createWithTTF("Ad", "fonts/MontserratAlternates-Bold.ttf", 15);
    label->setTextColor(eng::Color4B{255, 127, 0, 200});
    root->addChild(label);
    eng::DrawNode* dots = eng::DrawNode::create();
    dots->drawDot(eng::Vec2(160, 115), 2, eng::Color4F{1, 1, 1, 1});
    dots->drawDot(eng::Vec2(-3.5f, 20), 4, eng::Color4F{1, 0.5f, 0, 0.25f});
    root->addChild(dots);

    JsonWriter json;
    StateDump::writeNode(json, root);
    const std::string tree = compact(json.text());
    // Searching for one unbroken run fixes the order of the keys as well: a new key written
    // between these three fails the test.
    EXPECT_NE(tree.find(R"("rotation":90,"rotation3D":[30,-45,90],"color":[166,166,166])"),
              std::string::npos)
        << tree;
    EXPECT_NE(tree.find(R"("text":"Ad","font":"fonts/MontserratAlternates-Bold.ttf",)"
                        R"("fontSize":15,"textColor":[255,127,0,200])"),
              std::string::npos)
        << tree;
    EXPECT_NE(tree.find(R"("dots":[{"centre":[160,115],"radius":2,"color":[1,1,1,1]},)"
                        R"({"centre":[-3.5,20],"radius":4,"color":[1,0.5,0,0.25]}])"),
              std::string::npos)
        << tree;
    // A node that draws no dots has no "dots" at all.
    EXPECT_EQ(tree.find("dots"), tree.rfind("dots"));
}

TEST(DumpTest, AudioShowsTheMusicItsTrackAndTheEffectsVolume) {
    GameHarness harness;
    eng::AudioEngine& audio = harness.engine().audio();
    struct Step {
        std::function<void()> act;
        const char* audio;
    };
    // The steps build on one another and their order matters: the volume set to 0 in the third is
    // still expected in the last.
    const Step steps[] = {
        {[] {},
         R"("audio":{"music":"stopped","track":"","effectsVolume":1,"effectsPaused":false,"musicPosition":0})"},
        {[&] { audio.playBackgroundMusic("audio/game_bgm.mp3", true); },
         R"("audio":{"music":"playing","track":"audio/game_bgm.mp3","effectsVolume":1,"effectsPaused":false,"musicPosition":0})"},
        {[&] {
             audio.pauseBackgroundMusic();
             audio.setEffectsVolume(0);
         },
         R"("audio":{"music":"paused","track":"audio/game_bgm.mp3","effectsVolume":0,"effectsPaused":false,"musicPosition":0})"},
        {[&] { audio.resumeBackgroundMusic(); },
         R"("audio":{"music":"playing","track":"audio/game_bgm.mp3","effectsVolume":0,"effectsPaused":false,"musicPosition":0})"},
        {[&] {
             // Stopping from a pause must read as stopped with no track, not as paused.
             audio.pauseBackgroundMusic();
             audio.stopBackgroundMusic();
         },
         R"("audio":{"music":"stopped","track":"","effectsVolume":0,"effectsPaused":false,"musicPosition":0})"},
    };
    for (const Step& step : steps) {
        step.act();
        const std::string dump = compact(StateDump::write(harness.engine(), {}));
        EXPECT_NE(dump.find(step.audio), std::string::npos) << step.audio << "\n" << dump;
    }
}

TEST(DumpTest, StringsStayValidJson) {
    JsonWriter json;
    json.beginObject();
    json.key("text");
    json.value(std::string("a \"quoted\" back\\slash\nnew\tline \x01"));
    json.endObject();
    EXPECT_EQ(json.text(),
              "{\n  \"text\": \"a \\\"quoted\\\" back\\\\slash\\nnew\\tline \\u0001\"\n}\n");
}

}  // namespace
