// The play scene's whole frame without drawing (timers, actions, the four physics steps, the
// contact handler, the turn check, the release pool) against plain Box2D doing the same physics:
// a world cloned body for body from the play scene's own world (shapes, filters, positions,
// velocities, masses), with a contact listener that applies the same rules (blocks lose a hit
// and at zero go once their closing bump has played, pickups go when touched, a ball touching a
// wall low enough comes home). Frames
// of the two alternate, which goes first alternating too, so both see the same machine state;
// each is timed as processor time of the thread, which a busy machine disturbs far less.
//
// A sample is a batch of frames (framesPerSample), so that reading the clock stays out of both
// sides' figures; the figures are per frame.
//
// Also the real-time factor of the no-draw frame with 50 balls: how many frames of 1/60 s fit
// into one second of this machine's time.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/PlaySupport.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Sprite.h"
#include "game/play/BlockBump.h"
#include "game/play/BlockSprite.h"
#include "game/play/GamePlay.h"
#include "game/rules/PhysicsRules.h"

namespace {

constexpr float kPtm = PhysicsRules::kPointsPerMeter;
constexpr float kStep = PhysicsRules::kStepTime;
constexpr int kStepsPerFrame = PhysicsRules::kStepsPerFrame;
// Both run this long before measuring, and plain Box2D a few frames after each clone so it has
// found its contacts, as the scene has. Those frames top it up as the measured ones do: without,
// the balls that came home meanwhile all set off at once from the launcher, where they touch
// nothing, and the clone ran half its contacts short for a while after each clone.
constexpr int kWarmUpFrames = 60;
constexpr int kCloneWarmUpFrames = 5;
// Plain Box2D lets balls gain speed where the engine keeps it, and the two boards drift apart:
// the clone is taken afresh this often.
constexpr int kFramesPerClone = 120;
constexpr double kFrameUs = 1e6 / 60.0;
// A destroyed block keeps its body while its closing bump plays: it goes in the action update at
// the start of the first frame after the hit that begins once the bump is over (the fourth, for
// 0.06 s), before that frame's steps.
constexpr int kClosingFrames = static_cast<int>(BlockBump::kDuration * 60) + 1;

// Frames timed together in one sample: reading the thread's clock costs about a microsecond,
// a fifth of a 1-ball frame, and would weigh on both sides alike; from 200 balls it is lost in
// the frame. Balls and cells are topped up between samples only.
int framesPerSample(int balls) {
    return std::clamp(256 / (balls + 7), 1, 32);
}

enum class Kind { Wall, Ball, Number, Pickup };

// What the plain listener knows of a body; `key` names the scene's body it was cloned from.
struct RawBody {
    Kind kind = Kind::Wall;
    int value = 0;
    const void* key = nullptr;
    bool doomed = false;
    int closingFrames = 0;   // left to a destroyed block that still stands
    float stepStartY = 0.f;  // a ball's height where the last step left it, in metres
};

// Plain Box2D with Box2D's own 16-bit filter: the play scene's masks all fit, and a pickup,
// which balls pass through but must notice, is a sensor.
class RawClone : public b2ContactListener {
  public:
    RawClone(b2World& source, int columns, float homeY, eng::Vec2 launch, float speed)
        : world_(source.GetGravity()),
          columns_(columns),
          homeY_(homeY),
          launch_(launch),
          speed_(speed) {
        world_.SetContactListener(this);
        for (b2Body* body = source.GetBodyList(); body; body = body->GetNext()) cloneBody(*body);
    }

    void frame() {
        std::erase_if(closing_, [this](b2Body* body) {
            if (--info(body)->closingFrames > 0)
                return false;
            world_.DestroyBody(body);
            bodies_.erase(body);
            return true;
        });
        for (int i = 0; i < kStepsPerFrame; ++i) {
            world_.Step(kStep, 8, 3);
            // The scene judges a ball home by its node, which follows the body after each step;
            // a contact found in the middle of a step (time of impact) sees the node where the
            // step began, not where the body is by then.
            for (b2Body* ball : flying_) info(ball)->stepStartY = ball->GetPosition().y;
            for (b2Body* body : doomed_) {
                const RawBody& raw = *info(body);
                if (raw.kind == Kind::Ball) {
                    --balls_;
                    *std::find(flying_.begin(), flying_.end(), body) = flying_.back();
                    flying_.pop_back();
                } else {
                    liveCells_.erase(raw.key);
                }
                world_.DestroyBody(body);
                bodies_.erase(body);
            }
            doomed_.clear();
        }
    }

    /// Regrows the cells that went and launches balls until `balls` fly; not timed. A regrown
    /// number takes the value of the block the scene grew in its cell, so it takes as many hits
    /// as the scene's: grown back at the value it had when cloned, often nearly worn down, it
    /// went again within a few hits and the balls met empty cells where the scene's bounce.
    void refill(int balls, bench::BusyPlay& play) {
        const GamePlay& layer = play.layer();
        for (const Template& cell : cellTemplates_) {
            if (liveCells_.count(cell.info.key) != 0 || ballIn(cell))
                continue;
            b2Body* grown = make(cell, cell.def);
            const BlockSprite* scene = cell.index < layer.state().blockMatrix.size()
                                           ? layer.state().blockMatrix[cell.index]
                                           : nullptr;
            if (cell.info.kind == Kind::Number && scene != nullptr &&
                scene->kind == BlockKind::Number && scene->value > 0)
                info(grown)->value = scene->value;
        }
        while (balls_ < balls) {
            const double radians = play.nextLaunchDegrees() * std::numbers::pi / 180.0;
            b2BodyDef def = ballTemplate_.def;
            def.position.Set(launch_.x / kPtm, launch_.y / kPtm);
            def.linearVelocity.Set(static_cast<float>(speed_ * std::cos(radians)) / kPtm,
                                   static_cast<float>(speed_ * std::sin(radians)) / kPtm);
            make(ballTemplate_, def);
        }
    }

    bool hasBallTemplate() const { return ballTemplate_.fixtures.size() == 1; }

  private:
    template <typename F>
    struct Query : b2QueryCallback {
        explicit Query(F& f) : f(f) {}
        bool ReportFixture(b2Fixture* fixture) override { return f(fixture); }
        F& f;
    };

    struct Template {
        b2BodyDef def;
        std::vector<b2FixtureDef> fixtures;
        std::vector<std::unique_ptr<b2Shape>> shapes;
        b2MassData mass{};
        RawBody info;
        size_t index = SIZE_MAX;  // of a board cell, in the scene's grid
    };

    // True when a ball overlaps where `cell` would grow: grown over a ball it would wedge it.
    bool ballIn(const Template& cell) {
        b2AABB box;
        b2Transform at(cell.def.position, b2Rot(cell.def.angle));
        cell.shapes.front()->ComputeAABB(&box, at, 0);
        bool hit = false;
        auto query = [&](b2Fixture* f) {
            if (f->GetBody()->GetType() == b2_dynamicBody &&
                b2TestOverlap(f->GetShape(), 0, cell.shapes.front().get(), 0,
                              f->GetBody()->GetTransform(), at))
                hit = true;
            return !hit;
        };
        Query<decltype(query)> callback{query};
        world_.QueryAABB(&callback, box);
        return hit;
    }

    static RawBody* info(b2Body* body) {
        return reinterpret_cast<RawBody*>(body->GetUserData().pointer);
    }

    static std::unique_ptr<b2Shape> copyShape(const b2Shape& shape) {
        if (shape.GetType() == b2Shape::e_circle)
            return std::make_unique<b2CircleShape>(static_cast<const b2CircleShape&>(shape));
        return std::make_unique<b2PolygonShape>(static_cast<const b2PolygonShape&>(shape));
    }

    void cloneBody(b2Body& body) {
        Template t;
        t.info.key = &body;
        t.def.type = body.GetType();
        t.def.position = body.GetPosition();
        t.def.angle = body.GetAngle();
        t.def.linearVelocity = body.GetLinearVelocity();
        t.def.fixedRotation = body.IsFixedRotation();
        t.def.bullet = body.IsBullet();
        t.def.allowSleep = false;
        t.def.gravityScale = body.GetGravityScale();
        body.GetMassData(&t.mass);
        for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
            auto* shape = reinterpret_cast<eng::PhysicsShape*>(f->GetUserData().pointer);
            if (shape == nullptr || shape->getBody() == nullptr)
                return;  // leaving the scene: not part of what the game shows
            const eng::PhysicsBody& owner = *shape->getBody();
            b2FixtureDef fd;
            fd.density = f->GetDensity();
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            fd.restitutionThreshold = f->GetRestitutionThreshold();
            fd.filter.categoryBits = static_cast<uint16_t>(owner.getCategoryBitmask());
            fd.filter.maskBits =
                static_cast<uint16_t>(owner.getCollisionBitmask() | owner.getContactTestBitmask());
            fd.filter.groupIndex = static_cast<int16_t>(owner.getGroup());
            switch (owner.getGroup()) {
                case PhysicsRules::kGroupWall:
                    t.info.kind = Kind::Wall;
                    break;
                case PhysicsRules::kGroupBall:
                    t.info.kind = Kind::Ball;
                    break;
                default:
                    t.info.kind = owner.getCategoryBitmask() == PhysicsRules::kNumberCategory
                                      ? Kind::Number
                                      : Kind::Pickup;
                    if (auto* cell = dynamic_cast<const BlockSprite*>(owner.getNode())) {
                        t.info.value = cell->value;
                        t.index = static_cast<size_t>(cell->row * columns_ + cell->col);
                    }
                    break;
            }
            fd.isSensor = t.info.kind == Kind::Pickup;
            t.shapes.push_back(copyShape(*f->GetShape()));
            fd.shape = t.shapes.back().get();
            t.fixtures.push_back(fd);
        }
        b2Body* made = make(t, t.def);
        if (t.info.kind == Kind::Number && t.info.value <= 0) {
            close(made);  // destroyed and closing in the scene: it stands a few frames at most
            return;
        }
        if (t.info.kind == Kind::Ball) {
            if (!hasBallTemplate())
                ballTemplate_ = std::move(t);
        } else if (t.info.kind != Kind::Wall) {
            cellTemplates_.push_back(std::move(t));
        }
    }

    b2Body* make(const Template& t, const b2BodyDef& def) {
        b2Body* body = world_.CreateBody(&def);
        for (const b2FixtureDef& fd : t.fixtures) body->CreateFixture(&fd);
        if (def.type == b2_dynamicBody)
            body->SetMassData(&t.mass);
        auto stored = std::make_unique<RawBody>(t.info);
        stored->stepStartY = def.position.y;
        body->GetUserData().pointer = reinterpret_cast<uintptr_t>(stored.get());
        bodies_[body] = std::move(stored);
        if (t.info.kind == Kind::Ball) {
            ++balls_;
            flying_.push_back(body);
        } else {
            liveCells_.insert(t.info.key);
        }
        return body;
    }

    void doom(b2Body* body) {
        RawBody* raw = info(body);
        if (raw->doomed)
            return;
        raw->doomed = true;
        doomed_.push_back(body);
    }

    // A block worn to zero: its cell is free to grow again at once, as the scene's is, while the
    // body stands until its closing animation ends; more hits meanwhile only bounce.
    void close(b2Body* body) {
        RawBody* raw = info(body);
        if (raw->closingFrames > 0)
            return;
        raw->closingFrames = kClosingFrames;
        liveCells_.erase(raw->key);
        closing_.push_back(body);
    }

    // The game's contact rules, told apart by kind.
    void BeginContact(b2Contact* contact) override {
        b2Body* a = contact->GetFixtureA()->GetBody();
        b2Body* b = contact->GetFixtureB()->GetBody();
        if (info(a)->kind != Kind::Ball)
            std::swap(a, b);
        if (info(a)->kind != Kind::Ball || info(a)->doomed)
            return;
        RawBody& other = *info(b);
        switch (other.kind) {
            case Kind::Ball:
                break;
            case Kind::Number:
                if (--other.value <= 0)
                    close(b);
                break;
            case Kind::Pickup:
                doom(b);
                break;
            case Kind::Wall: {
                b2Vec2 v = a->GetLinearVelocity();
                v.y = PhysicsRules::bounceSpeedY(v.y * kPtm) / kPtm;
                a->SetLinearVelocity(v);
                if (info(a)->stepStartY * kPtm <= homeY_)
                    doom(a);
                break;
            }
        }
    }

    b2World world_;
    int columns_;
    float homeY_;
    eng::Vec2 launch_;
    float speed_;
    std::unordered_map<b2Body*, std::unique_ptr<RawBody>> bodies_;
    std::unordered_set<const void*> liveCells_;
    int balls_ = 0;
    std::vector<b2Body*> flying_;  // the balls, the only moving bodies
    std::vector<b2Body*> doomed_;
    std::vector<b2Body*> closing_;
    Template ballTemplate_;
    std::vector<Template> cellTemplates_;
};

// A clone of the scene's world as it is now, kept at `balls` in flight; the scene must have its
// balls in flight.
std::unique_ptr<RawClone> cloneOf(bench::BusyPlay& play, int balls) {
    GamePlay& layer = play.layer();
    auto clone = std::make_unique<RawClone>(
        *layer.state().physicsWorld->box2dWorld(), layer.state().columns, layer.homeHeight(),
        play.launchPoint(), static_cast<float>(layer.state().ballSpeed));
    for (int i = 0; i < kCloneWarmUpFrames; ++i) {
        clone->refill(balls, play);
        clone->frame();
    }
    return clone;
}

struct Row {
    double ratio = 0.0;
    double oursUs = 0.0, rawUs = 0.0;
    double inFlight = 0.0;
};
// By ball count; the benchmark library may run a case more than once, the last run counts.
std::map<int, Row> g_rows;

void BM_LogicVsRaw(benchmark::State& state) {
    const int balls = static_cast<int>(state.range(0));
    // No sound record: the raw world pays nothing per hit either.
    GameHarness::Options options;
    options.recordAudio = false;
    bench::BusyPlay play(balls, options);
    if (!play.ok()) {
        state.SkipWithError("the play scene did not come up");
        return;
    }
    for (int i = 0; i < kWarmUpFrames; ++i) {
        play.refill();
        play.frame(false);
    }
    play.refill();
    std::unique_ptr<RawClone> raw = cloneOf(play, balls);
    if (!raw->hasBallTemplate()) {
        state.SkipWithError("the play scene has no ball to clone");
        return;
    }
    std::vector<double> ours, plain, inFlight;
    const int batch = framesPerSample(balls);
    int samples = 0;
    for (auto _ : state) {
        play.refill();
        if (++samples % std::max(1, kFramesPerClone / batch) == 0)
            raw = cloneOf(play, balls);
        raw->refill(balls, play);
        inFlight.push_back(play.inFlight());
        auto rawFrames = [&] {
            return bench::threadCpuUs([&] {
                for (int i = 0; i < batch; ++i) raw->frame();
            });
        };
        double us = 0.0;
        if (samples % 2 == 0) {
            us = play.framesCpu(batch);
            plain.push_back(rawFrames() / batch);
        } else {
            plain.push_back(rawFrames() / batch);
            us = play.framesCpu(batch);
        }
        us /= batch;
        ours.push_back(us);
        state.SetIterationTime(us / 1e6);
    }
    if (!play.ok()) {
        state.SkipWithError("the play scene went away while measuring");
        return;
    }
    Row row{bench::pairedRatio(ours, plain), bench::median(ours), bench::median(plain),
            bench::mean(inFlight)};
    state.counters["ours_us"] = row.oursUs;
    state.counters["raw_us"] = row.rawUs;
    state.counters["ratio"] = row.ratio;
    state.counters["in_flight"] = row.inFlight;
    g_rows[balls] = row;
}

BENCHMARK(BM_LogicVsRaw)->Apply([](benchmark::internal::Benchmark* b) {
    for (int balls : {1, 50, 200, 300, 500, 1000}) b->Arg(balls);
    b->Iterations(600)->UseManualTime()->Unit(benchmark::kMicrosecond);
});

}  // namespace

int main(int argc, char** argv) {
    if (!bench::runBenchmarks(argc, argv))
        return 1;
    std::printf(
        "\nplay-scene frame without drawing vs plain Box2D on a clone of its world,"
        " median per frame; the ratio is the median of back-to-back pairs\n");
    std::printf("%6s %10s %12s %12s %8s\n", "balls", "in flight", "plain Box2D", "ours", "ratio");
    for (const auto& [balls, row] : g_rows) {
        std::printf("%6d %10.1f %9.1f us %9.1f us %7.3fx\n", balls, row.inFlight, row.rawUs,
                    row.oursUs, row.ratio);
    }
    for (const auto& [balls, row] : g_rows) {
        if (row.ratio > 0)
            std::printf("ratio logic-vs-raw-box2d %d %.2f\n", balls, row.ratio);
    }
    if (auto it = g_rows.find(50); it != g_rows.end() && it->second.oursUs > 0)
        std::printf("nodraw-realtime-x 50 %.0f\n", kFrameUs / it->second.oursUs);
    return 0;
}
