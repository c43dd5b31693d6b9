// A device that passes its calls on, as the frame captures do: what is drawn through it is what
// the device under it draws, and for what is kept per device it is that device.

#include <gtest/gtest.h>

#include "engine/device/ForwardingDevice.h"
#include "engine/render/Sprite.h"
#include "tests/engine/render/RenderTestEnv.h"

namespace eng::test {
namespace {

// Taps one call only, as a capture does, and counts the triangles it sees.
class TriangleCounter : public ForwardingDevice {
  public:
    using ForwardingDevice::ForwardingDevice;
    void drawTriangles(DeviceTexture* texture, const Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount, BlendMode blend) override {
        triangles += indexCount / 3;
        ForwardingDevice::drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
    }
    int triangles = 0;
};

class Forwarding : public ::testing::Test {
  protected:
    void SetUp() override {
        root = RefPtr<Node>(Node::create());
        Sprite* turned = Sprite::createWithTexture(
            env.textures().addImage(quadrantImage(16, 16, kRed, kGreen, kBlue, kWhite), "quad"));
        turned->setPosition(14, 18);
        turned->setRotation(30);
        root->addChild(turned);
        Sprite* faint =
            Sprite::createWithTexture(env.textures().addImage(solidImage(8, 8, kRed), "red"));
        faint->setPosition(24, 8);
        faint->setOpacity(120);
        root->addChild(faint);
    }

    // What `device` (drawing onto the test's canvas) shows of the scene.
    Image renderThrough(RenderDevice& device) {
        device.setViewport({{32, 32}, 2.f, {}});
        device.beginFrame(kBlack);
        root->visit(device, Affine::identity(), 255);
        device.endFrame();
        return device.readPixels();
    }

    RenderEnv env;
    RefPtr<Node> root;
};

TEST_F(Forwarding, WhatIsDrawnThroughStackedTapsIsWhatTheDeviceDrawsItself) {
    const Image direct = renderThrough(env.device());
    ForwardingDevice plain(env.device());
    TriangleCounter counter(plain);
    const Image tapped = renderThrough(counter);
    EXPECT_EQ(tapped.rgba, direct.rgba);
    EXPECT_EQ(counter.triangles, 4) << "both sprites' quads pass the tap";
    EXPECT_EQ(counter.outputPixels(), env.device().outputPixels());
    EXPECT_EQ(counter.letterbox(), (Letterbox{{32, 32}, 2.f, {}}));

    // Two-step uploads pass too: a tap does not turn a device into one without them.
    RefPtr<DeviceTexture> blank(counter.createBlankTexture(4, 2));
    ASSERT_NE(blank, nullptr);
    blank->release();
    EXPECT_TRUE(counter.fillTextureRows(*blank, 1, 1, solidImage(4, 1, kWhite).rgba.data()));
    EXPECT_TRUE(counter.fillTexture(*blank, solidImage(4, 2, kBlue)));
}

TEST_F(Forwarding, StackedTapsAreTheDeviceAtTheEndForItsTexturesAndTheirLosses) {
    ForwardingDevice plain(env.device());
    TriangleCounter counter(plain);
    EXPECT_EQ(&counter.target(), &env.device());
    EXPECT_EQ(&plain.target(), &env.device());
    EXPECT_EQ(&env.device().target(), &env.device());

    const Image before = renderThrough(env.device());
    counter.loseTextures();  // a lost context rehearsed through the tap reaches the device
    EXPECT_EQ(env.device().generation(), 1u);
    EXPECT_EQ(counter.generation(), 1u);
    env.device().restoreTextures();
    EXPECT_EQ(counter.generation(), 2u) << "a loss seen by the device is seen through the tap";
    EXPECT_EQ(renderThrough(counter).rgba, before.rgba);
}

}  // namespace
}  // namespace eng::test
