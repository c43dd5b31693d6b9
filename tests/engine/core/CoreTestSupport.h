#pragma once
// Shared fixture for the core tests: a Director of its own installed in services(), ticked in
// fixed 1/60 s frames with the release pool drained after each, as the runtime does.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Services.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/device/RenderDevice.h"

namespace coretest {

constexpr float kFrame = 1.f / 60.f;

class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        director_ = std::make_unique<eng::Director>();
        eng::services().director = director_.get();
    }

    void TearDown() override {
        director_->end();
        eng::ReleasePool::instance().drain();
        director_.reset();
        eng::ReleasePool::instance().drain();
    }

    /// Runs `n` frames of the loop: tick, then the end-of-frame pool drain.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            director_->tick(kFrame);
            eng::ReleasePool::instance().drain();
        }
    }

    eng::Director& director() { return *director_; }

    /// Runs a new empty scene as the first one and one frame, so it has been entered; the
    /// director owns it.
    eng::Scene* runFreshScene() {
        eng::Scene* scene = eng::Scene::create();
        director_->runWithScene(scene);
        frames(1);
        return scene;
    }

  private:
    std::unique_ptr<eng::Director> director_;
};

/// A scene that writes "<name>.<hook>" lines for its hooks, clean-up and destruction.
class LoggedScene : public eng::Scene {
  public:
    static LoggedScene* create(std::string name, std::vector<std::string>* log) {
        return eng::createNode<LoggedScene>(std::move(name), log);
    }
    LoggedScene(std::string name, std::vector<std::string>* log)
        : name_(std::move(name)), log_(log) {}
    ~LoggedScene() override { log_->push_back(name_ + ".destroyed"); }

    void onEnter() override {
        eng::Scene::onEnter();
        log_->push_back(name_ + ".enter");
    }
    void onEnterTransitionFinished() override {
        eng::Scene::onEnterTransitionFinished();
        log_->push_back(name_ + ".enterDone");
    }
    void onExitTransitionStarted() override {
        eng::Scene::onExitTransitionStarted();
        log_->push_back(name_ + ".exitStart");
    }
    void onExit() override {
        eng::Scene::onExit();
        log_->push_back(name_ + ".exit");
    }
    void cleanup() override {
        eng::Scene::cleanup();
        log_->push_back(name_ + ".cleanup");
    }

  private:
    std::string name_;
    std::vector<std::string>* log_;
};

/// `log` without the ".destroyed" lines of a LoggedScene, whose order is the release pool's.
inline std::vector<std::string> withoutDestructions(const std::vector<std::string>& log) {
    std::vector<std::string> out;
    for (const auto& l : log)
        if (l.find(".destroyed") == std::string::npos)
            out.push_back(l);
    return out;
}

/// A node that sets a flag when destroyed, to see that removals really free it.
class TrackedNode : public eng::Node {
  public:
    static TrackedNode* create(bool* destroyed) { return eng::createNode<TrackedNode>(destroyed); }
    explicit TrackedNode(bool* destroyed) : destroyed_(destroyed) {}
    ~TrackedNode() override { *destroyed_ = true; }

  private:
    bool* destroyed_;
};

/// A device that records the draw calls instead of drawing.
class RecordingDevice : public eng::RenderDevice {
  public:
    struct Call {
        std::vector<eng::Vertex> vertices;
    };

    eng::DeviceTexture* createTexture(const eng::Image&) override { return nullptr; }
    void setViewport(const eng::Letterbox&) override {}
    eng::Size outputPixels() const override { return {320, 480}; }
    void beginFrame(eng::Color4B) override {}
    void drawTriangles(eng::DeviceTexture*, const eng::Vertex* vertices, int vertexCount,
                       const int*, int, eng::BlendMode) override {
        calls.push_back({std::vector<eng::Vertex>(vertices, vertices + vertexCount)});
    }
    void endFrame() override {}
    eng::Image readPixels() override { return {}; }

    std::vector<Call> calls;
};

/// A node whose draw writes its name to a shared list (draw order checks).
class DrawLogNode : public eng::Node {
  public:
    static DrawLogNode* create(std::string name, std::vector<std::string>* log) {
        return eng::createNode<DrawLogNode>(std::move(name), log);
    }
    DrawLogNode(std::string name, std::vector<std::string>* log)
        : name_(std::move(name)), log_(log) {}
    void draw(eng::RenderDevice&, const eng::Affine& nodeToWorld, uint8_t opacity) override {
        log_->push_back(name_);
        lastTransform = nodeToWorld;
        lastOpacity = opacity;
    }

    eng::Affine lastTransform;
    uint8_t lastOpacity = 0;

  private:
    std::string name_;
    std::vector<std::string>* log_;
};

}  // namespace coretest
