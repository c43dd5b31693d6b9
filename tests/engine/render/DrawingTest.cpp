// Headless renders checked pixel by pixel at known design points. The canvas is 32 x 32 points
// at 2 pixels per point; pictures are authored at 2 pixels per point too, so a 16 x 16 pixel
// picture is an 8 x 8 point sprite.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/device/ForwardingDevice.h"
#include "engine/render/DrawNode.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatchNode.h"
#include "tests/engine/render/RenderTestEnv.h"

namespace eng::test {
namespace {

constexpr Color4B kMagenta{255, 0, 255, 255};

bool near(Color4B a, Color4B b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::string str(Color4B c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

#define EXPECT_COLOR(actual, expected)                                                     \
    do {                                                                                   \
        const Color4B a_ = (actual), e_ = (expected);                                      \
        EXPECT_TRUE(near(a_, e_)) << #actual << " is " << str(a_) << ", want " << str(e_); \
    } while (0)

// Passes everything to a real device and remembers each draw call's texture and blend mode.
class RecordingDevice : public ForwardingDevice {
  public:
    using ForwardingDevice::ForwardingDevice;
    struct Call {
        DeviceTexture* texture;
        int triangles;
        BlendMode blend;
    };
    std::vector<Call> calls;

    void beginFrame(Color4B clear) override {
        calls.clear();
        ForwardingDevice::beginFrame(clear);
    }
    void drawTriangles(DeviceTexture* texture, const Vertex* v, int vc, const int* idx, int ic,
                       BlendMode blend) override {
        calls.push_back({texture, ic / 3, blend});
        ForwardingDevice::drawTriangles(texture, v, vc, idx, ic, blend);
    }
};

class Drawing : public ::testing::Test {
  protected:
    void SetUp() override {
        quad = env.textures().addImage(quadrantImage(16, 16, kRed, kGreen, kBlue, kWhite), "q");
        solidRed = env.textures().addImage(solidImage(16, 16, kRed), "red");
        solidBlue = env.textures().addImage(solidImage(16, 16, kBlue), "blue");
        ASSERT_TRUE(quad && solidRed && solidBlue);
        root = Node::create();
    }

    Sprite* add(Texture2D* texture, Vec2 pos, Node* parent = nullptr) {
        Sprite* s = Sprite::createWithTexture(texture);
        s->setPosition(pos);
        (parent ? parent : root.get())->addChild(s);
        return s;
    }

    Image render() { return env.render(*root); }

    RenderEnv env;
    Texture2D* quad = nullptr;
    Texture2D* solidRed = nullptr;
    Texture2D* solidBlue = nullptr;
    RefPtr<Node> root;
};

struct Probe {
    Vec2 at;
    Color4B want;
};

void expectProbes(RenderEnv& env, const Image& frame, std::initializer_list<Probe> probes) {
    for (const Probe& p : probes) {
        SCOPED_TRACE("at (" + std::to_string(p.at.x) + ", " + std::to_string(p.at.y) + ")");
        EXPECT_COLOR(env.at(frame, p.at), p.want);
    }
}

TEST_F(Drawing, PictureStandsUprightOnItsAnchorWithYUp) {
    Sprite* s = add(quad, {16, 16});
    // Centre anchor: the 8 x 8 picture spans 12..20; its top-left quarter is up and left.
    expectProbes(env, render(),
                 {{{14, 18}, kRed},
                  {{18, 18}, kGreen},
                  {{14, 14}, kBlue},
                  {{18, 14}, kWhite},
                  {{11, 16}, kBlack},
                  {{21, 16}, kBlack},
                  {{16, 11}, kBlack},
                  {{16, 21}, kBlack}});

    s->setAnchorPoint({0, 0});  // now the bottom-left corner sits on (16, 16)
    expectProbes(env, render(),
                 {{{18, 22}, kRed}, {{22, 18}, kWhite}, {{14, 14}, kBlack}, {{25, 20}, kBlack}});

    s->setAnchorPoint({1, 1});  // the top-right corner sits on (16, 16)
    expectProbes(env, render(), {{{10, 14}, kRed}, {{14, 10}, kWhite}, {{18, 18}, kBlack}});
}

TEST_F(Drawing, RotationTurnsClockwiseAboutTheAnchorAndParentsCompose) {
    Sprite* s = add(quad, {16, 16});
    // Which colour ends up in the top-left, top-right, bottom-left and bottom-right quarter.
    struct Turn {
        float degrees;
        Color4B tl, tr, bl, br;
    };
    const Turn turns[] = {
        {90, kBlue, kRed, kWhite, kGreen},  // clockwise: the top-left quarter goes top-right
        {180, kWhite, kBlue, kGreen, kRed}, {270, kGreen, kWhite, kRed, kBlue},
        {-90, kGreen, kWhite, kRed, kBlue}, {450, kBlue, kRed, kWhite, kGreen},
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.degrees);
        s->setRotation(t.degrees);
        expectProbes(env, render(),
                     {{{14, 18}, t.tl}, {{18, 18}, t.tr}, {{14, 14}, t.bl}, {{18, 14}, t.br}});
    }
    // A slanted turn: the quarter centres (2.83 points from the anchor) land on the diagonals'
    // ends turned by 45 degrees.
    s->setRotation(45);
    expectProbes(
        env, render(),
        {{{16, 18.8f}, kRed}, {{18.8f, 16}, kGreen}, {{13.2f, 16}, kBlue}, {{16, 13.2f}, kWhite}});

    // A parent's move and scale apply to the child: 8 x 8 points become 16 x 16 at (16, 16).
    s->removeFromParent();
    Node* parent = Node::create();
    parent->setPosition(8, 8);
    parent->setScale(2);
    root->addChild(parent);
    add(quad, {4, 4}, parent);
    expectProbes(env, render(),
                 {{{10, 22}, kRed}, {{22, 10}, kWhite}, {{7, 16}, kBlack}, {{16, 25}, kBlack}});
}

TEST_F(Drawing, TurningAboutTheVerticalAxisSqueezesTheWidth) {
    Sprite* s = add(quad, {16, 16});
    s->setRotation3D({0, 60, 0});  // cos 60 = 0.5: 4 points wide, 8 high
    expectProbes(env, render(),
                 {{{15, 19}, kRed}, {{17, 13}, kWhite}, {{13, 16}, kBlack}, {{19, 16}, kBlack}});
}

TEST_F(Drawing, FlipsMirrorInsideTheContentBox) {
    Sprite* s = add(quad, {16, 16});
    s->setFlippedX(true);
    expectProbes(env, render(), {{{14, 18}, kGreen}, {{18, 18}, kRed}, {{14, 14}, kWhite}});
    s->setFlippedX(false);
    s->setFlippedY(true);
    expectProbes(env, render(), {{{14, 18}, kBlue}, {{18, 14}, kGreen}});
}

TEST_F(Drawing, OpacityTintAndTheirCascade) {
    Sprite* s = add(solidRed, {8, 16});
    s->setOpacity(128);
    Sprite* tinted = add(quad, {24, 16});
    tinted->setColor({0, 255, 255});  // white becomes cyan, red becomes black
    expectProbes(env, render(),
                 {{{8, 16}, {128, 0, 0, 255}},
                  {{26, 14}, {0, 255, 255, 255}},
                  {{22, 18}, kBlack},
                  {{26, 18}, kGreen}});

    // A parent passes its opacity and colour down only when it cascades them.
    Node* parent = Node::create();
    root->addChild(parent);
    parent->setOpacity(128);
    parent->setColor({0, 0, 255});
    Sprite* child = add(quad, {16, 16}, parent);
    s->setVisible(false);
    tinted->setVisible(false);
    expectProbes(env, render(), {{{18, 14}, kWhite}});
    parent->setCascadeOpacityEnabled(true);
    expectProbes(env, render(), {{{18, 14}, {128, 128, 128, 255}}});
    parent->setCascadeColorEnabled(true);
    expectProbes(env, render(), {{{18, 14}, {0, 0, 128, 255}}, {{14, 18}, kBlack}});
    child->setOpacity(0);
    expectProbes(env, render(), {{{18, 14}, kBlack}});
}

TEST_F(Drawing, AdditiveBlendingAddsWhereNormalBlendingCovers) {
    add(solidBlue, {12, 16});
    Sprite* over = add(solidRed, {16, 16});  // overlaps the blue one on x 12..16
    expectProbes(env, render(), {{{14, 16}, kRed}, {{10, 16}, kBlue}, {{18, 16}, kRed}});

    over->setBlendFunc(BlendMode::Additive);
    expectProbes(env, render(), {{{14, 16}, kMagenta}, {{10, 16}, kBlue}, {{18, 16}, kRed}});

    over->setBlendFunc(BlendMode::Alpha);
    over->setOpacity(128);  // half red over blue
    expectProbes(env, render(), {{{14, 16}, {128, 0, 127, 255}}, {{18, 16}, {128, 0, 0, 255}}});
}

// The sheet of the sheet-parsing test, made here for drawing: the same picture once stored
// upright and once stored turned, plus a trimmed frame.
class SheetDrawing : public Drawing {
  protected:
    void SetUp() override {
        Drawing::SetUp();
        Image sheet = solidImage(32, 32, {0, 0, 0, 0});
        const Image picture = quadrantImage(16, 8, kRed, kGreen, kBlue, kWhite);
        blit(sheet, picture, 0, 0);
        blit(sheet, rotatedClockwise(picture), 16, 0);
        blit(sheet, solidImage(8, 8, kGreen), 0, 16);
        Texture2D* texture = env.textures().addImage(sheet, "sheet.pvr.ccz");
        const std::vector<uint8_t> plist = fixture("sheet.plist");
        ASSERT_TRUE(env.frames().addSpriteFramesWithData(plist, texture, "sheet.plist"));
        env.frames().addSpriteFrame(SpriteFrame::create(texture, {0, 0, 16, 8}), "upright.png");
    }
};

// Each wrong way of reading a turned frame (mirrored, turned the other way, upside down) puts
// the four quarters elsewhere, so probing each quarter catches all of them.
TEST_F(SheetDrawing, RotatedFrameLooksLikeTheUprightPicture) {
    for (const char* name : {"turned.png", "upright.png"}) {
        SCOPED_TRACE(name);
        Sprite* s = Sprite::createWithSpriteFrameName(name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize(), (Size{8, 4}));
        s->setPosition(16, 16);
        root->removeAllChildren();
        root->addChild(s);
        expectProbes(env, render(),
                     {{{13, 17.5f}, kRed},
                      {{19, 17.5f}, kGreen},
                      {{13, 14.5f}, kBlue},
                      {{19, 14.5f}, kWhite},
                      {{11.5f, 16}, kBlack},
                      {{20.5f, 16}, kBlack},
                      {{16, 18.5f}, kBlack},
                      {{16, 13.5f}, kBlack}});
    }
}

TEST_F(SheetDrawing, TrimmedFrameKeepsItsPlaceInsideTheUntrimmedBox) {
    // 8 x 8 pixels cut from a 16 x 12 source, centre moved by (2, -1) pixels: a 4 x 4 point
    // square centred at (5, 2.5) in an 8 x 6 point box.
    Sprite* s = Sprite::createWithSpriteFrameName("trimmed.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), (Size{8, 6}));
    s->setAnchorPoint({0, 0});
    s->setPosition(8, 8);
    root->addChild(s);
    expectProbes(env, render(),
                 {{{13, 10.5f}, kGreen},
                  {{11.5f, 9}, kGreen},
                  {{14.5f, 12}, kGreen},
                  {{10, 10}, kBlack},
                  {{13, 13.5f}, kBlack},
                  {{15.5f, 10}, kBlack},
                  {{13, 8.2f}, kBlack}});

    // Mirroring mirrors the trim offset too: the square now sits left of centre.
    s->setFlippedX(true);
    expectProbes(env, render(), {{{11, 10.5f}, kGreen}, {{14.5f, 10.5f}, kBlack}});
}

TEST(DrawNodeDots, DotsAreFilledDiscsOfTheirRadiusAndColour) {
    RenderEnv env;
    RefPtr<DrawNode> dots = DrawNode::create();
    EXPECT_EQ(dots->getLineWidth(), 2.f);
    dots->setPosition(4, 0);  // dots are in the node's own space
    dots->drawDot({12, 16}, 3, {1, 1, 1, 1});
    dots->drawDot({22, 16}, 2, {1, 0, 0, 0.5f});
    dots->drawDot({4, 4}, 0, {1, 1, 1, 1});  // nothing
    EXPECT_EQ(dots->getDotCount(), 2u);

    Image frame = env.render(*dots);
    expectProbes(env, frame,
                 {{{16, 16}, kWhite},
                  {{16, 18.5f}, kWhite},
                  {{18.5f, 16}, kWhite},
                  {{16, 19.6f}, kBlack},
                  {{12.5f, 16}, kBlack},
                  {{18.2f, 18.2f}, kBlack},  // outside the disc, inside its square
                  {{26, 16}, {128, 0, 0, 255}},
                  {{26, 18.6f}, kBlack},
                  {{8, 4}, kBlack}});

    dots->setOpacity(128);
    expectProbes(env, env.render(*dots), {{{16, 16}, {128, 128, 128, 255}}});

    dots->clear();
    EXPECT_EQ(dots->getDotCount(), 0u);
    expectProbes(env, env.render(*dots), {{{16, 16}, kBlack}, {{26, 16}, kBlack}});
}

// A batch must look exactly like the same sprites drawn one by one, in one device call.
TEST_F(Drawing, BatchDrawsItsSpritesInOneCallExactlyAsTheyWouldLookAlone) {
    auto build = [&](Node* parent) {
        Sprite* a = Sprite::createWithTexture(quad);
        a->setPosition(10, 10);
        a->setRotation(30);
        parent->addChild(a, 2);
        Sprite* b = Sprite::createWithTexture(quad);
        b->setPosition(14, 12);  // drawn below a: lower z, added later
        b->setOpacity(160);
        b->setFlippedX(true);
        parent->addChild(b, 1);
        Sprite* c = Sprite::createWithTexture(quad);
        c->setPosition(24, 22);
        c->setScale(1.5f, 0.5f);
        c->setColor({255, 128, 0});
        parent->addChild(c, 3);
        Sprite* grandchild = Sprite::createWithTexture(quad);  // behind its parent c
        grandchild->setPosition(0, 8);
        c->addChild(grandchild, -1);
        Sprite* hidden = Sprite::createWithTexture(quad);
        hidden->setPosition(24, 6);
        hidden->setVisible(false);
        parent->addChild(hidden, 4);
    };
    Node* plain = Node::create();
    build(plain);
    root->addChild(plain);
    const Image alone = render();

    plain->removeFromParent();
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(quad, 4);
    build(batch);
    root->addChild(batch);
    RecordingDevice recorder(env.device());
    recorder.beginFrame(kBlack);
    root->visit(recorder, Affine::identity(), 255);
    recorder.endFrame();
    const Image batched = recorder.readPixels();

    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].triangles, 8);  // four visible sprites, two triangles each
    EXPECT_EQ(recorder.calls[0].texture, quad->getDeviceTexture());
    EXPECT_EQ(alone.rgba, batched.rgba);
}

TEST_F(Drawing, BatchKeepsDrawingOrderAroundChildrenItCannotBatch) {
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(solidBlue, 4);
    root->addChild(batch);
    add(solidBlue, {12, 16}, batch);
    add(solidRed, {16, 16}, batch);  // another texture: drawn on its own, over the first
    Sprite* last = add(solidBlue, {20, 16}, batch);
    last->setBlendFunc(BlendMode::Additive);  // a change of blend mode also splits the batch
    add(solidBlue, {20, 20}, batch)->setBlendFunc(BlendMode::Additive);

    RecordingDevice recorder(env.device());
    recorder.beginFrame(kBlack);
    root->visit(recorder, Affine::identity(), 255);
    recorder.endFrame();
    ASSERT_EQ(recorder.calls.size(), 3u);
    EXPECT_EQ(recorder.calls[0].texture, solidBlue->getDeviceTexture());
    EXPECT_EQ(recorder.calls[1].texture, solidRed->getDeviceTexture());
    EXPECT_EQ(recorder.calls[2].blend, BlendMode::Additive);
    EXPECT_EQ(recorder.calls[2].triangles, 4);
    expectProbes(env, recorder.readPixels(),
                 {{{10, 16}, kBlue},
                  {{14, 16}, kRed},      // red covers the first blue
                  {{18, 16}, kMagenta},  // the additive blue adds onto the red
                  {{22, 16}, kBlue}});
    EXPECT_EQ(env.linesWith("another texture"), 1);
}

TEST_F(Drawing, BatchFromAFileUsesTheCachedTexture) {
    env.write("blocks.pvr.ccz", makePvrCcz(solidImage(16, 16, kGreen)));
    SpriteBatchNode* batch = SpriteBatchNode::create("blocks.pvr.ccz", 29);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getTexture(), env.textures().getTextureForKey("blocks.pvr.ccz"));
    root->addChild(batch);
    Sprite* s = Sprite::createWithTexture(batch->getTexture());
    s->setPosition(16, 16);
    batch->addChild(s);
    expectProbes(env, render(), {{{16, 16}, kGreen}});
}

TEST_F(Drawing, ScreenshotSavesTheLastFrameAsAnOpaquePng) {
    add(quad, {16, 16});
    Sprite* faint = add(solidRed, {4, 4});
    faint->setOpacity(100);
    const Image frame = env.render(*root, {0, 0, 0, 0});
    const std::string path = (env.root() / "shot.png").string();
    ASSERT_TRUE(saveScreenshot(env.device(), path));

    std::optional<Image> saved = ImageDecoder::decodePng(readFile(path), "shot.png");
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->width, 64);
    ASSERT_EQ(saved->height, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            Color4B want = pixelAt(frame, x, y);
            want.a = 255;
            ASSERT_EQ(pixelAt(*saved, x, y), want) << "pixel " << x << "," << y;
        }
    }
    EXPECT_COLOR(env.at(*saved, {14, 18}), kRed);
}

TEST_F(Drawing, ScreenshotToAnUnwritablePlaceFailsWithOneLine) {
    env.render(*root);
    EXPECT_FALSE(saveScreenshot(env.device(), (env.root() / "no/such/dir/shot.png").string()));
    EXPECT_EQ(env.linesWith("shot.png"), 1);
    EXPECT_FALSE(savePng(Image{}, (env.root() / "empty.png").string()));
    EXPECT_EQ(env.linesWith("empty.png"), 1);
}

}  // namespace
}  // namespace eng::test
