/*
 * Checks how sprites are created, change their picture and keep it alive. SetUp fills the caches
 * with two frames of one texture and writes one loose PNG, and the tests reach these by frame
 * name, frame, texture or file name. Sizes are asserted in points, half the pixel sizes, because
 * RenderEnv uses a scale of 2. Failures are expected as a null result plus a log line, and the
 * last test renders a frame to show that the picture outlives the caches.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Screenshot.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatchNode.h"
#include "tests/engine/render/RenderTestEnv.h"

namespace eng::test {
namespace {

// Two frames of different sizes in one 32 x 16 pixel texture, plus a loose picture file.
class SpriteBasics : public ::testing::Test {
  protected:
    // The texture exists only in the cache under the key sheet.png, with no file behind it.
    void SetUp() override {
        Texture2D* sheet = env.textures().addImage(solidImage(32, 16, kRed), "sheet.png");
        ASSERT_NE(sheet, nullptr);
        env.frames().addSpriteFrame(SpriteFrame::create(sheet, {0, 0, 16, 16}), "square.png");
        // The arguments after the rectangle are rotation, offset and untrimmed size, all in
        // pixels. The 8 x 8 cut stands for a 12 x 10 picture, so its sprite measures 6 x 5 points.
        env.frames().addSpriteFrame(
            SpriteFrame::create(sheet, {16, 0, 8, 8}, false, {1, 1}, {12, 10}), "small.png");
        env.write("loose.png", pngOf(solidImage(20, 10, kBlue)));
    }

    // Encodes through a scratch file in the asset root that each call overwrites. It returns a
    // value, so it uses EXPECT: GoogleTest's ASSERT macros work only in functions returning void.
    std::vector<uint8_t> pngOf(const Image& img) {
        const std::string path = (env.root() / "tmp.png").string();
        EXPECT_TRUE(savePng(img, path));
        return readFile(path);
    }

    RenderEnv env;
};

TEST_F(SpriteBasics, EachWayOfCreatingGivesTheRightPictureSizeAndName) {
    Sprite* byName = Sprite::createWithSpriteFrameName("square.png");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->getContentSize(), (Size{8, 8}));
    EXPECT_EQ(byName->getSpriteFrameName(), "square.png");

    // A trimmed frame's sprite has the untrimmed size.
    Sprite* trimmed = Sprite::createWithSpriteFrame(env.frames().findSpriteFrame("small.png"));
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->getContentSize(), (Size{6, 5}));
    EXPECT_EQ(trimmed->getSpriteFrameName(), "small.png");

    Sprite* fromFile = Sprite::create("loose.png");
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->getContentSize(), (Size{10, 5}));
    EXPECT_EQ(fromFile->getSpriteFrameName(), "loose.png");
    EXPECT_EQ(fromFile->getTexture(), env.textures().getTextureForKey("loose.png"));

    // A sprite made from a bare texture shows all of it: 32 x 16 pixels, or 16 x 8 points.
    Sprite* fromTexture = Sprite::createWithTexture(env.textures().getTextureForKey("sheet.png"));
    ASSERT_NE(fromTexture, nullptr);
    EXPECT_EQ(fromTexture->getContentSize(), (Size{16, 8}));

    Sprite* empty = Sprite::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getContentSize(), (Size{0, 0}));
    EXPECT_EQ(empty->getSpriteFrame(), nullptr);
    EXPECT_EQ(empty->getSpriteFrameName(), "");

    // Sprites stand on their centre, unlike plain nodes.
    for (Sprite* s : {byName, trimmed, fromFile, fromTexture, empty})
        EXPECT_EQ(s->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
    EXPECT_TRUE(env.lines().empty());
}

TEST_F(SpriteBasics, MissingPictureOrFrameGivesNullAndOneClearLine) {
    struct Case {
        const char* what;
        // A plain function pointer delays creation until the loop has cleared the log. The lambdas
        // must state Node* as their return type, since a Sprite* result would not match the
        // pointer's type.
        Node* (*make)();
        const char* mentions;
    };
    const Case cases[] = {
        {"file", []() -> Node* { return Sprite::create("nothere.png"); }, "nothere.png"},
        {"frame", []() -> Node* { return Sprite::createWithSpriteFrameName("nothere_frame.png"); },
         "nothere_frame.png"},
        {"null frame", []() -> Node* { return Sprite::createWithSpriteFrame(nullptr); }, "sprite"},
        {"null texture", []() -> Node* { return Sprite::createWithTexture(nullptr); }, "sprite"},
        {"batch file", []() -> Node* { return SpriteBatchNode::create("nothere.pvr.ccz", 4); },
         "nothere.pvr.ccz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        env.clearLines();
        EXPECT_EQ(c.make(), nullptr);
        ASSERT_EQ(env.lines().size(), 1u);
        EXPECT_NE(env.lines()[0].find(c.mentions), std::string::npos) << env.lines()[0];
    }
}

TEST_F(SpriteBasics, WithoutCachesCreateFailsCleanly) {
    // The names used below are all known to the fixture, so only the absent caches can make
    // creation fail. Nothing is put back here because RenderEnv's destructor restores the whole
    // services() structure.
    services().textures = nullptr;
    services().frames = nullptr;
    EXPECT_EQ(Sprite::create("loose.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("square.png"), nullptr);
    EXPECT_EQ(SpriteBatchNode::create("sheet.png", 4), nullptr);
    EXPECT_EQ(env.linesWith("no "), 3);
}

TEST_F(SpriteBasics, ChangingTheFrameKeepsPlacementAndTakesTheNewSize) {
    // The RefPtr holds the sprite for the whole test, and every property set below differs from
    // its usual default so that a reset would be noticed.
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("square.png");
    s->setPosition(40, 50);
    s->setScale(1.5f, 0.25f);
    s->setRotation(30);
    s->setAnchorPoint({0, 1});
    s->setOpacity(70);
    s->setColor({166, 166, 166});
    s->setFlippedX(true);

    auto expectPlacementKept = [&] {
        EXPECT_EQ(s->getPosition(), (Vec2{40, 50}));
        EXPECT_EQ(s->getScaleX(), 1.5f);
        EXPECT_EQ(s->getScaleY(), 0.25f);
        EXPECT_EQ(s->getRotation(), 30.f);
        EXPECT_EQ(s->getAnchorPoint(), (Vec2{0, 1}));
        EXPECT_EQ(s->getOpacity(), 70);
        EXPECT_EQ(s->getColor(), (Color3B{166, 166, 166}));
        EXPECT_TRUE(s->isFlippedX());
    };

    s->setSpriteFrame("small.png");
    expectPlacementKept();
    EXPECT_EQ(s->getContentSize(), (Size{6, 5}));
    EXPECT_EQ(s->getSpriteFrameName(), "small.png");

    // Passing the frame object must give the same name as passing a string, so the name has to
    // travel with the frame.
    s->setSpriteFrame(env.frames().findSpriteFrame("square.png"));
    expectPlacementKept();
    EXPECT_EQ(s->getContentSize(), (Size{8, 8}));
    EXPECT_EQ(s->getSpriteFrameName(), "square.png");

    // A missing name is reported and the sprite keeps what it shows.
    s->setSpriteFrame("gone.png");
    expectPlacementKept();
    EXPECT_EQ(s->getSpriteFrameName(), "square.png");
    EXPECT_EQ(env.linesWith("gone.png"), 1);

    // A picture file replaces the frame, and its name is the file's.
    s->setTexture("loose.png");
    expectPlacementKept();
    EXPECT_EQ(s->getContentSize(), (Size{10, 5}));
    EXPECT_EQ(s->getSpriteFrameName(), "loose.png");

    // The cast selects the texture overload, as a bare nullptr could also match the one taking a
    // name. A null texture leaves the sprite empty, with size zero.
    s->setTexture(static_cast<Texture2D*>(nullptr));
    EXPECT_EQ(s->getSpriteFrame(), nullptr);
    EXPECT_EQ(s->getContentSize(), (Size{0, 0}));
}

TEST_F(SpriteBasics, TheFrameAndTextureLiveAsLongAsTheSpriteShowsThem) {
    // The reference must be held here, because draining the pool below releases what only the pool
    // keeps.
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("square.png");
    Texture2D* texture = s->getTexture();
    // The caches forget everything; the sprite still holds its picture.
    env.frames().removeSpriteFrames();
    env.textures().removeAllTextures();
    // With the caches emptied and the pool drained, the sprite's own hold is what keeps the
    // texture. The pointer comparison comes before the texture is read through it.
    ReleasePool::instance().drain();
    ASSERT_EQ(s->getTexture(), texture);
    EXPECT_EQ(texture->getPixelsWide(), 32);
    s->setPosition(16, 16);
    // The 8 x 8 point sprite is centred on (16, 16) and covers 12 to 20 both ways. The sampled
    // point is pixel (32, 32) of the 64 x 64 frame, which would be black if nothing were drawn.
    EXPECT_EQ(env.at(env.render(*s), {16, 16}), kRed);
}

}  // namespace
}  // namespace eng::test
