// Cost of one play-scene frame of physics (four steps of 1/240 s) with N balls among a full
// 7 x 7 board, through the engine's physics layer and through raw Box2D on the identical scene.
// Each benchmark iteration runs one frame of each, alternating, so both see the same machine
// state; the medians of the per-frame times and their ratio are reported as counters and as a
// summary table at the end.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/base/Services.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Node.h"
#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

// The raw side uses the engine world's own scale, so both sides simulate the same metres.
constexpr float kPtm = eng::PhysicsWorld::kPointsPerMeter;
constexpr float kStep = 1.f / 240.f;
constexpr float kRadius = 8.f;
constexpr float kSpeed = 1500.f;
constexpr float kWallBottom = 40.f;
constexpr float kPlayWidth = 320.f;
constexpr float kPlayHeight = 489.f;
constexpr float kBorder = 5.f;
constexpr float kBlock = 41.f;
constexpr float kPitch = 46.f;
constexpr int kWarmUpFrames = 120;
constexpr int kFramesPerScene = 240;

struct Box {
    eng::Vec2 centre;
    eng::Size size;
};

// The walls as four boxes just outside the play area, and the 49 block boxes.
std::vector<Box> wallBoxes() {
    const float w = kPlayWidth, h = kPlayHeight, b = kBorder;
    const float cx = w / 2, cy = kWallBottom + h / 2;
    return {{{cx - w / 2 - b / 2, cy}, {b, h + 2 * b}},
            {{cx + w / 2 + b / 2, cy}, {b, h + 2 * b}},
            {{cx, cy - h / 2 - b / 2}, {w + 2 * b, b}},
            {{cx, cy + h / 2 + b / 2}, {w + 2 * b, b}}};
}

std::vector<eng::Vec2> blockCentres() {
    const float side = 7 * kBlock + 6 * (kPitch - kBlock);
    const eng::Vec2 origin{(kPlayWidth - side) / 2, kWallBottom + (kPlayHeight - side) / 2};
    std::vector<eng::Vec2> centres;
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 7; ++col)
            centres.push_back(origin +
                              eng::Vec2(kPitch * col + kBlock / 2, kPitch * row + kBlock / 2));
    return centres;
}

eng::Vec2 launchVelocity(int i, int n) {
    float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.5f;
    float a = (10.f + 160.f * t) * std::numbers::pi_v<float> / 180.f;
    return {kSpeed * std::cos(a), kSpeed * std::sin(a)};
}

const eng::Vec2 kLaunch{160.f, 80.f};

// Raw Box2D: Box2D's own 16-bit filter does what the game's masks ask for here.
class RawScene : public b2ContactListener {
  public:
    explicit RawScene(int balls) : world_(b2Vec2(0.f, 0.f)) {
        world_.SetContactListener(this);
        b2FixtureDef fd;
        fd.restitution = 1.f;
        fd.friction = 0.f;
        fd.restitutionThreshold = 0.f;
        auto addStatic = [&](const Box& box, uint16_t category, uint16_t mask, int16_t group) {
            b2BodyDef bd;
            bd.position.Set(box.centre.x / kPtm, box.centre.y / kPtm);
            b2Body* body = world_.CreateBody(&bd);
            b2PolygonShape shape;
            shape.SetAsBox(box.size.width / 2 / kPtm, box.size.height / 2 / kPtm);
            fd.shape = &shape;
            fd.filter.categoryBits = category;
            fd.filter.maskBits = mask;
            fd.filter.groupIndex = group;
            body->CreateFixture(&fd);
        };
        for (const Box& wall : wallBoxes()) addStatic(wall, 0xFFFF, 0xFFFF, 0);
        for (eng::Vec2 c : blockCentres()) addStatic({c, {kBlock, kBlock}}, 2, 5, -2);
        for (int i = 0; i < balls; ++i) {
            b2BodyDef bd;
            bd.type = b2_dynamicBody;
            bd.position.Set(kLaunch.x / kPtm, kLaunch.y / kPtm);
            eng::Vec2 v = launchVelocity(i, balls);
            bd.linearVelocity.Set(v.x / kPtm, v.y / kPtm);
            bd.fixedRotation = true;
            bd.allowSleep = false;
            b2Body* body = world_.CreateBody(&bd);
            b2CircleShape circle;
            circle.m_radius = kRadius / kPtm;
            fd.shape = &circle;
            fd.filter.categoryBits = 4;
            fd.filter.maskBits = 2;
            fd.filter.groupIndex = -1;
            body->CreateFixture(&fd);
            b2MassData mass{1.f, b2Vec2_zero, 1.f};
            body->SetMassData(&mass);
        }
    }
    void BeginContact(b2Contact*) override { ++begins_; }
    void frame() {
        for (int i = 0; i < 4; ++i) world_.Step(kStep, 8, 3);
    }

  private:
    b2World world_;
    long begins_ = 0;
};

// The same scene built from nodes and bodies of the engine, with a contact listener.
class EngineScene {
  public:
    explicit EngineScene(int balls) {
        eng::services().director = &director_;
        scene_ = eng::PhysicsScene::create();
        auto* layer = eng::Node::create();
        scene_->addChild(layer);
        director_.runWithScene(scene_);
        director_.tick(0.f);
        world()->setAutoStep(false);

        auto* walls = eng::Node::create();
        walls->setPosition(kPlayWidth / 2, kWallBottom + kPlayHeight / 2);
        auto* wallBody =
            eng::PhysicsBody::createEdgeBox({kPlayWidth, kPlayHeight}, {15.f, 1.f, 0.f}, kBorder);
        wallBody->setContactTestBitmask(15);
        walls->setPhysicsBody(wallBody);
        layer->addChild(walls);
        for (eng::Vec2 c : blockCentres()) {
            auto* block = eng::Node::create();
            block->setPosition(c);
            auto* body = eng::PhysicsBody::createBox({kBlock, kBlock}, {0.f, 1.f, 0.f});
            body->setDynamic(false);
            body->setCategoryBitmask(2);
            body->setCollisionBitmask(5);
            body->setContactTestBitmask(15);
            body->setGroup(-2);
            block->setPhysicsBody(body);
            layer->addChild(block);
        }
        for (int i = 0; i < balls; ++i) {
            auto* ball = eng::Node::create();
            ball->setPosition(kLaunch);
            auto* body = eng::PhysicsBody::createCircle(kRadius, {0.f, 1.f, 0.f});
            body->setCategoryBitmask(4);
            body->setCollisionBitmask(2);
            body->setContactTestBitmask(15);
            body->setGroup(-1);
            ball->setPhysicsBody(body);
            layer->addChild(ball);
            body->setVelocity(launchVelocity(i, balls));
        }
        auto* listener = eng::EventListenerPhysicsContact::create();
        listener->onContactBegin = [this](eng::PhysicsContact&) {
            ++begins_;
            return true;
        };
        director_.getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
        eng::ReleasePool::instance().drain();
    }
    ~EngineScene() {
        director_.end();
        eng::ReleasePool::instance().drain();
        eng::services().director = nullptr;
    }
    eng::PhysicsWorld* world() const { return scene_->getPhysicsWorld(); }
    void frame() {
        for (int i = 0; i < 4; ++i) world()->step(kStep);
    }

  private:
    eng::Director director_;
    eng::PhysicsScene* scene_ = nullptr;
    long begins_ = 0;
};

struct Row {
    double rawUs;
    double oursUs;
};
// By ball count; the benchmark library may run a case more than once, the last run counts.
std::map<int, Row> g_rows;

// Both scenes, built afresh and run for a while so the balls have spread over the strip.
struct ScenePair {
    explicit ScenePair(int balls) : raw(balls), ours(balls) {
        for (int i = 0; i < kWarmUpFrames; ++i) {
            raw.frame();
            ours.frame();
        }
    }
    RawScene raw;
    EngineScene ours;
};

void BM_PhysicsFrame(benchmark::State& state) {
    const int balls = static_cast<int>(state.range(0));
    auto scenes = std::make_unique<ScenePair>(balls);
    std::vector<double> rawTimes, ourTimes;
    int framesOnScene = 0;
    for (auto _ : state) {
        // Raw Box2D balls slowly gain speed (and cost) where ours keep it, so the two drift
        // apart; fresh scenes every few seconds of game time keep them alike.
        if (framesOnScene == kFramesPerScene) {
            state.PauseTiming();
            scenes.reset();
            scenes = std::make_unique<ScenePair>(balls);
            framesOnScene = 0;
            state.ResumeTiming();
        }
        // Alternate which one goes first so neither always runs on a warmer cache.
        if (framesOnScene++ % 2 == 0) {
            rawTimes.push_back(bench::timeUs([&] { scenes->raw.frame(); }));
            ourTimes.push_back(bench::timeUs([&] { scenes->ours.frame(); }));
        } else {
            ourTimes.push_back(bench::timeUs([&] { scenes->ours.frame(); }));
            rawTimes.push_back(bench::timeUs([&] { scenes->raw.frame(); }));
        }
    }
    double r = bench::median(rawTimes), o = bench::median(ourTimes);
    state.counters["raw_us"] = r;
    state.counters["ours_us"] = o;
    state.counters["ratio"] = r > 0 ? o / r : 0.0;
    g_rows[balls] = {r, o};
}

BENCHMARK(BM_PhysicsFrame)
    ->Arg(1)
    ->Arg(50)
    ->Arg(200)
    ->Arg(500)
    ->Arg(1000)
    ->MinTime(2.0)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::runBenchmarks(argc, argv))
        return 1;
    std::printf("\nphysics frame (4 steps of 1/240 s), median per frame\n");
    std::printf("%6s %12s %12s %8s\n", "balls", "raw Box2D", "ours", "ratio");
    for (const auto& [balls, row] : g_rows) {
        std::printf("%6d %9.1f us %9.1f us %7.3fx\n", balls, row.rawUs, row.oursUs,
                    row.rawUs > 0 ? row.oursUs / row.rawUs : 0.0);
    }
    return 0;
}
