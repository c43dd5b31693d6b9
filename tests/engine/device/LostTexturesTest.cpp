// A device that loses its textures, as a phone's GL context is lost in the background: the
// headless device throws away its renderer and every texture on request, then makes each again
// from its source. What is drawn next must be what was drawn before.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Node.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Sprite.h"
#include "tests/engine/render/RenderTestEnv.h"

namespace eng::test {
namespace {

// Draws a scene, makes the device lose its textures, draws again and compares both the pixels and
// the log. A cached texture carries a source, a callback that hands its rows in bands to whoever
// restores it, and a texture whose source fails stays empty while the others draw. The fixture
// keeps three pictures with different sources; the later tests use one tall sheet, files changed
// on disk and bands made by hand. Pictures must be loaded before their file is changed, and the
// change must come before the loss. Log counts add up within one environment, so table cases build
// a new one each.
class LostTextures : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(savePng(quadrantImage(16, 16, kRed, kGreen, kBlue, kWhite),
                            (env.root() / "file.png").string()));
        env.write("sheet.pvr.ccz", makePvrCcz(solidImage(8, 8, kBlue)));
        root = RefPtr<Node>(Node::create());
        // The 16x16 picture centred at (8, 24) covers x 0 to 16 and y 16 to 32, so the probe at
        // (5, 27) falls in its upper-left, red quarter.
        add(env.textures().addImage("file.png"), {8, 24});
        add(env.textures().addImage("sheet.pvr.ccz"), {24, 24});
        add(env.textures().addImage(solidImage(16, 16, kGreen), "made-in-memory"), {8, 8});
    }

    void add(Texture2D* texture, Vec2 at) {
        // A failed ASSERT leaves only this helper, so SetUp goes on with the next picture, but
        // GoogleTest then skips the test body.
        ASSERT_NE(texture, nullptr);
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(at);
        root->addChild(sprite);
    }

    RenderEnv env;
    // Declared after env and so destroyed before it: the scene gives up its reference while the
    // device and caches still stand.
    RefPtr<Node> root;
};

TEST_F(LostTextures, EveryCachedPictureDrawsAsBeforeOnceTheDeviceLostItsTextures) {
    const Image before = env.render(*root);
    EXPECT_EQ(env.device().generation(), 0u);

    env.device().loseTextures();
    EXPECT_EQ(env.device().generation(), 1u);
    const Image after = env.render(*root);
    EXPECT_EQ(after.rgba, before.rgba);
    EXPECT_EQ(env.at(after, {5, 27}), kRed) << "read again from its PNG";
    EXPECT_EQ(env.at(after, {24, 24}), kBlue) << "read again from its .pvr.ccz";
    EXPECT_EQ(env.at(after, {8, 8}), kGreen) << "kept in memory";

    // A second loss, and SDL's own reset report without the renderer going, restore as well.
    env.device().loseTextures();
    env.device().restoreTextures();
    env.device().restoreTargets();
    // The first loss made it 1, the second 2 and restoreTextures 3; restoreTargets does not count
    // as a new generation.
    EXPECT_EQ(env.device().generation(), 3u);
    EXPECT_EQ(env.render(*root).rgba, before.rgba);
    // A restore that succeeds is silent, so any line here means that a source failed.
    EXPECT_EQ(env.lines().size(), 0u);
}

TEST_F(LostTextures, APictureWhoseFileWentAwayIsLeftEmptyWithOneLineAndTheRestDraws) {
    // The picture is already loaded, so the missing file matters only when the loss makes its
    // source read it again.
    std::filesystem::remove(env.root() / "file.png");
    env.device().loseTextures();
    env.device().loseTextures();
    const Image after = env.render(*root);
    EXPECT_EQ(env.at(after, {5, 27}), kBlack) << "nothing drawn where the lost picture was";
    EXPECT_EQ(env.at(after, {24, 24}), kBlue);
    EXPECT_EQ(env.at(after, {8, 8}), kGreen);
    // The source is tried again at the second loss although it failed at the first, hence two
    // lines here against one from the device.
    EXPECT_EQ(env.linesWith("file.png"), 2) << "the file named at each loss";
    EXPECT_EQ(env.linesWith("could not be restored"), 1) << "the device says it once";
}

TEST_F(LostTextures, APictureThatChangedSizeOnDiskIsLeftEmpty) {
    // Overwrites the file after SetUp loaded it as 16x16. The sprite and its texture keep the old
    // size, so pixels of another size are refused rather than stretched.
    ASSERT_TRUE(savePng(solidImage(4, 4, kWhite), (env.root() / "file.png").string()));
    env.device().loseTextures();
    const Image after = env.render(*root);
    EXPECT_EQ(env.at(after, {5, 27}), kBlack);
    EXPECT_EQ(env.linesWith("4x4 instead of 16x16"), 1);
}

TEST_F(LostTextures, ATextureWithoutASourceDrawsNothingUntilItsOwnerMakesItAgain) {
    // Uploaded straight to the device, as a label does: nobody can give its pixels again.
    RefPtr<DeviceTexture> bare(env.device().createTexture(solidImage(16, 16, kWhite)));
    // Drops the reference that came with createTexture, which leaves the RefPtr as the only owner.
    bare->release();
    auto drawBare = [&] {
        // Design points have y up while texture rows run downwards, so the bottom corners take v =
        // 1 and the top ones v = 0.
        const Vertex quad[4] = {{{0, 0}, kWhite, 0, 1},
                                {{16, 0}, kWhite, 1, 1},
                                {{16, 16}, kWhite, 1, 0},
                                {{0, 16}, kWhite, 0, 0}};
        static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
        env.device().beginFrame(kBlack);
        env.device().drawTriangles(bare.get(), quad, 4, kIndices, 6, BlendMode::Alpha);
        env.device().endFrame();
        return env.device().readPixels();
    };
    EXPECT_EQ(env.at(drawBare(), {8, 8}), kWhite);
    env.device().loseTextures();
    EXPECT_EQ(env.at(drawBare(), {8, 8}), kBlack) << "neither its old pixels nor a flat colour";
    // Once lost, the texture cannot be filled again, even with pixels of the right size; its owner
    // has to create a new one.
    EXPECT_FALSE(env.device().fillTexture(*bare, solidImage(16, 16, kWhite)));
    // Having no source is not a failed restore, so the device logs nothing about it.
    EXPECT_EQ(env.linesWith("could not be restored"), 0);
}

// A sheet taller than a band: rows of four colours over 200 rows, so that a band out of place
// or missing shows.
Image stripedSheet(int width, int height) {
    Image image = solidImage(width, height, kRed);
    const Color4B colours[4] = {kRed, kGreen, kBlue, kWhite};
    // The colours repeat every 40 rows, which 64 is no multiple of: row 0 is red but row 64 is
    // blue (64 / 10 = 6, 6 % 4 = 2), so a band of 64 rows put one place off changes the picture.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) setPixel(image, x, y, colours[(y / 10) % 4]);
    return image;
}

// A sprite of the texture, filling the canvas.
RefPtr<Node> filling(Texture2D* texture) {
    RefPtr<Node> root(Node::create());
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setAnchorPoint({0, 0});
    // For a 16x200 sheet this gives 2 across and 0.16 down, so one design point covers 6.25 rows.
    sprite->setScaleX(32.f / texture->getContentSize().width);
    sprite->setScaleY(32.f / texture->getContentSize().height);
    root->addChild(sprite);
    return root;
}

TEST(LostSheet, IsReadAgainABandAtATimeAsItsFirstLoadReadsItAndDrawsTheSame) {
    RenderEnv env;
    const Image picture = stripedSheet(16, 200);
    env.write("tall.pvr.ccz", makePvrCcz(picture));
    Texture2D* texture = env.textures().addImage("tall.pvr.ccz");
    ASSERT_NE(texture, nullptr);

    // What the device gets from the source: never the whole picture at once.
    std::vector<uint8_t> given;
    int bands = 0, largest = 0;
    // Runs the source by hand, with a consumer that collects the bands in the device's place.
    const bool complete = texture->getDeviceTexture()->source()(
        [&](int width, int height, int firstRow, int rows, const uint8_t* rgba) {
            EXPECT_EQ(width, 16);
            EXPECT_EQ(height, 200);
            // Checked before the band is appended: a band starting at row 64 must find 64 * 16 * 4
            // = 4096 bytes already given.
            EXPECT_EQ(static_cast<size_t>(firstRow) * width * 4, given.size()) << "in order";
            given.insert(given.end(), rgba, rgba + static_cast<size_t>(rows) * width * 4);
            ++bands;
            largest = std::max(largest, rows);
            return true;
        });
    EXPECT_TRUE(complete);
    EXPECT_EQ(given, picture.rgba);
    EXPECT_GT(bands, 1);
    // With at most 64 rows each, 200 rows need at least four bands.
    EXPECT_LE(largest, 64) << "no larger than the bands of a first load";

    RefPtr<Node> root = filling(texture);
    const Image before = env.render(*root);
    env.device().loseTextures();
    EXPECT_EQ(env.render(*root).rgba, before.rgba);
    EXPECT_EQ(env.lines().size(), 0u);
}

TEST(LostSheet, ThatChangedOnDiskIsLeftEmptyRatherThanHalfRestored) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;  // the file at the loss
        const char* line;            // what the log says of it
        size_t lines;                // in all: the reason, and the device's own once
    };
    const std::vector<uint8_t> whole = makePvrCcz(stripedSheet(16, 200));
    std::vector<uint8_t> cut = whole;
    cut.resize(cut.size() * 3 / 4);  // its first bands still decode
    // A wrong size logs just the mismatch; the other two log the reason and the device's own line.
    const Case cases[] = {
        {"cut short", cut, "restoring a lost texture: tall.pvr.ccz: truncated", 2},
        {"another size", makePvrCcz(stripedSheet(16, 100)), "16x100 instead of 16x200", 1},
        {"not a sheet any more", bytesOf("not a sheet but a text file"),
         "tall.pvr.ccz: not a ccz file", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderEnv env;
        env.write("tall.pvr.ccz", whole);
        env.write("other.pvr.ccz", makePvrCcz(solidImage(8, 8, kBlue)));
        RefPtr<Node> root = filling(env.textures().addImage("tall.pvr.ccz"));
        Sprite* other = Sprite::createWithTexture(env.textures().addImage("other.pvr.ccz"));
        other->setPosition(28, 4);
        root->addChild(other);
        // Must follow addImage, so that the first load reads the whole sheet and only the restore
        // meets the changed file.
        env.write("tall.pvr.ccz", c.bytes);
        env.device().loseTextures();
        const Image after = env.render(*root);
        // One point below the top is about row 6 (1 / 0.16), inside the first band, which even the
        // cut file can still deliver.
        EXPECT_EQ(env.at(after, {8, 31}), kBlack) << "the first rows are not shown alone";
        EXPECT_EQ(env.at(after, {8, 16}), kBlack);
        EXPECT_EQ(env.at(after, {28, 4}), kBlue) << "the rest restores";
        EXPECT_EQ(env.linesWith(c.line), 1);
        EXPECT_EQ(env.lines().size(), c.lines);
    }
}

// Whatever a source gives is taken only when it is every row, in order, of the texture's size.
TEST(LostTexture, ASourceIsTakenOnlyWhenItGivesEveryRowInOrder) {
    struct Band {
        int firstRow, rows;
    };
    struct Case {
        const char* what;
        std::vector<Band> bands;
        bool says;  // what the source answers after them
        bool restored;
    };
    // Bands may differ in size but must join up: in the gap case row 5 is missing, and the band
    // past the bottom would end at row 17 of 16.
    const Case cases[] = {
        {"uneven bands", {{0, 5}, {5, 1}, {6, 10}}, true, true},
        {"in one go", {{0, 16}}, true, true},
        {"a gap", {{0, 5}, {6, 10}}, true, false},
        {"a band again", {{0, 8}, {0, 8}, {8, 8}}, true, false},
        {"short, but done", {{0, 12}}, true, false},
        {"past the bottom", {{0, 8}, {8, 9}}, true, false},
        {"every row, then a failure", {{0, 16}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderEnv env;
        const Image picture = quadrantImage(16, 16, kRed, kGreen, kBlue, kWhite);
        Texture2D* texture = env.textures().addImage(picture, "made");
        ASSERT_NE(texture, nullptr);
        // Replaces the source the cache gave the texture. It captures by reference, so it may run
        // only while this iteration's picture and case exist, as it does in the loss below.
        texture->getDeviceTexture()->setSource([&](const DeviceTexture::Rows& rows) {
            for (const Band& band : c.bands) {
                // A row is 16 texels of 4 bytes, hence 64.
                const uint8_t* at = picture.rgba.data() + static_cast<size_t>(band.firstRow) * 64;
                if (!rows(16, 16, band.firstRow, band.rows, at))
                    return false;
            }
            // The final answer counts as well: false after all 16 rows still leaves the texture
            // empty.
            return c.says;
        });
        RefPtr<Node> root = filling(texture);
        const Image before = env.render(*root);
        env.device().loseTextures();
        const Image after = env.render(*root);
        if (c.restored) {
            EXPECT_EQ(after.rgba, before.rgba);
        } else {
            // Scaled by two, this point lies near row 4 and the next near row 12. Each failing
            // case did deliver row 4, so black here shows that no part of a failed restore is
            // drawn.
            EXPECT_EQ(env.at(after, {8, 24}), kBlack);
            EXPECT_EQ(env.at(after, {24, 8}), kBlack);
            // This source logs nothing itself, so the one line is the device's.
            EXPECT_EQ(env.lines().size(), 1u);
        }
    }
}

}  // namespace
}  // namespace eng::test
