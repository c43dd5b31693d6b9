// A device that loses its textures, as a phone's GL context is lost in the background: the
// headless device throws away its renderer and every texture on request, then makes each again
// from its source. What is drawn next must be what was drawn before.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/Ref.h"
#include "engine/core/Node.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Sprite.h"
#include "tests/engine/render/RenderTestEnv.h"

namespace eng::test {
namespace {

class LostTextures : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(savePng(quadrantImage(16, 16, kRed, kGreen, kBlue, kWhite),
                            (env.root() / "file.png").string()));
        env.write("sheet.pvr.ccz", makePvrCcz(solidImage(8, 8, kBlue)));
        root = RefPtr<Node>(Node::create());
        add(env.textures().addImage("file.png"), {8, 24});
        add(env.textures().addImage("sheet.pvr.ccz"), {24, 24});
        add(env.textures().addImage(solidImage(16, 16, kGreen), "made-in-memory"), {8, 8});
    }

    void add(Texture2D* texture, Vec2 at) {
        ASSERT_NE(texture, nullptr);
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(at);
        root->addChild(sprite);
    }

    RenderEnv env;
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
    EXPECT_EQ(env.device().generation(), 3u);
    EXPECT_EQ(env.render(*root).rgba, before.rgba);
    EXPECT_EQ(env.lines().size(), 0u);
}

TEST_F(LostTextures, APictureWhoseFileWentAwayIsLeftEmptyWithOneLineAndTheRestDraws) {
    std::filesystem::remove(env.root() / "file.png");
    env.device().loseTextures();
    env.device().loseTextures();
    const Image after = env.render(*root);
    EXPECT_EQ(env.at(after, {5, 27}), kBlack) << "nothing drawn where the lost picture was";
    EXPECT_EQ(env.at(after, {24, 24}), kBlue);
    EXPECT_EQ(env.at(after, {8, 8}), kGreen);
    EXPECT_EQ(env.linesWith("file.png"), 2) << "the file named at each loss";
    EXPECT_EQ(env.linesWith("could not be restored"), 1) << "the device says it once";
}

TEST_F(LostTextures, APictureThatChangedSizeOnDiskIsLeftEmpty) {
    ASSERT_TRUE(savePng(solidImage(4, 4, kWhite), (env.root() / "file.png").string()));
    env.device().loseTextures();
    const Image after = env.render(*root);
    EXPECT_EQ(env.at(after, {5, 27}), kBlack);
    EXPECT_EQ(env.linesWith("4x4 instead of 16x16"), 1);
}

TEST_F(LostTextures, ATextureWithoutASourceDrawsNothingUntilItsOwnerMakesItAgain) {
    // Uploaded straight to the device, as a label does: nobody can give its pixels again.
    RefPtr<DeviceTexture> bare(env.device().createTexture(solidImage(16, 16, kWhite)));
    bare->release();
    auto drawBare = [&] {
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
    EXPECT_FALSE(env.device().fillTexture(*bare, solidImage(16, 16, kWhite)));
    EXPECT_EQ(env.linesWith("could not be restored"), 0);
}

}  // namespace
}  // namespace eng::test
