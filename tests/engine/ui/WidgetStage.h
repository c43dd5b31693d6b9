#pragma once
// Just enough engine for control, label and particle tests: a headless canvas of 320 x 480
// points at scale 2, the texture, frame, font and particle caches over a temporary asset root, a
// seeded generator and a director running one scene. Frames are ticked by hand; touches go
// through the director's event dispatcher as the program's input does.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Services.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventTouch.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"
#include "engine/device/HeadlessDevice.h"
#include "engine/platform/Random.h"
#include "engine/render/FontCache.h"
#include "engine/render/ParticleCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/ui/TempAssets.h"

namespace eng::test {

class WidgetStage {
  public:
    static constexpr float kFrame = 1.f / 60.f;

    explicit WidgetStage(uint32_t seed = 7) : saved_(services()), random_(seed) {
        device_ = HeadlessDevice::create(640, 960);
        if (!device_)
            ADD_FAILURE() << "no headless device";
        device_->setViewport({{320, 480}, 2.f, {0, 0}});
        textures_ = std::make_unique<TextureCache>(*device_, *services().assets, 2.f);
        frames_ = std::make_unique<SpriteFrameCache>(*services().assets, *textures_);
        fonts_ = std::make_unique<FontCache>();
        particles_ = std::make_unique<ParticleCache>(*services().assets, textures_.get());
        services().device = device_.get();
        services().textures = textures_.get();
        services().frames = frames_.get();
        services().fonts = fonts_.get();
        services().particles = particles_.get();
        services().random = &random_;
        director_ = std::make_unique<Director>();
        director_->setContentScaleFactor(2.f);
        services().director = director_.get();
        scene_ = Scene::create();
        director_->runWithScene(scene_.get());
        step();
    }

    ~WidgetStage() {
        director_->end();
        ReleasePool::instance().drain();
        scene_ = nullptr;
        director_.reset();
        ReleasePool::instance().drain();
        fonts_.reset();
        particles_.reset();
        frames_.reset();
        textures_.reset();
        services() = saved_;
    }
    WidgetStage(const WidgetStage&) = delete;
    WidgetStage& operator=(const WidgetStage&) = delete;

    Scene* scene() const { return scene_.get(); }
    Director& director() { return *director_; }
    HeadlessDevice& device() { return *device_; }
    /// The asset root the stage reads from, for tests that damage or add files.
    TempAssets& assets() { return assets_; }

    /// Runs `frames` frames of game time, draining the release pool after each like the loop.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            director_->tick(kFrame);
            ReleasePool::instance().drain();
        }
    }

    /// Draws the running scene and returns the picture (640 x 960 pixels, top row first).
    Image render() {
        device_->beginFrame({0, 0, 0, 255});
        director_->render(*device_);
        device_->endFrame();
        return device_->readPixels();
    }

    void touchDown(Vec2 p) {
        touch_ = new Touch(0, p);
        send(EventTouch::Phase::Began);
    }
    void touchMove(Vec2 p) {
        touch_->moveTo(p);
        send(EventTouch::Phase::Moved);
    }
    void touchUp(Vec2 p) {
        touch_->moveTo(p);
        send(EventTouch::Phase::Ended);
        touch_->release();
        touch_ = nullptr;
    }
    void touchCancel() {
        send(EventTouch::Phase::Cancelled);
        touch_->release();
        touch_ = nullptr;
    }
    void tap(Vec2 p) {
        touchDown(p);
        touchUp(p);
    }
    /// One finger: down at `down`, through each of `moves`, up at `up`.
    void drag(Vec2 down, const std::vector<Vec2>& moves, Vec2 up) {
        touchDown(down);
        for (Vec2 p : moves) touchMove(p);
        touchUp(up);
    }

  private:
    void send(EventTouch::Phase phase) {
        EventTouch event(phase, touch_);
        director_->getEventDispatcher()->dispatchEvent(&event);
    }

    TempAssets assets_;
    Services saved_;
    Random random_;
    std::unique_ptr<HeadlessDevice> device_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<SpriteFrameCache> frames_;
    std::unique_ptr<FontCache> fonts_;
    std::unique_ptr<ParticleCache> particles_;
    std::unique_ptr<Director> director_;
    RefPtr<Scene> scene_;
    Touch* touch_ = nullptr;
};

/// Pixel (x, y) of `image`, x from the left, y from the top, in pixels.
inline Color4B pixelAt(const Image& image, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * image.width + x) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]};
}

/// Number of pixels in the box [x0, x1) x [y0, y1) (pixels, from the top) whose red, green or
/// blue exceeds `threshold`.
inline int litPixels(const Image& image, int x0, int y0, int x1, int y1, int threshold = 60) {
    int lit = 0;
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) {
            Color4B c = pixelAt(image, x, y);
            if (c.r > threshold || c.g > threshold || c.b > threshold)
                ++lit;
        }
    return lit;
}

}  // namespace eng::test
