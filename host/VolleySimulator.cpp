/*
 * Predicts what a volley does to a board by flying its balls through a Box2D world without
 * gravity. The constructor builds the walls and one static box per cell, once; each run() resets
 * the cells, launches the balls one by one and steps until all are home or the time is up.
 * Contacts notes the touches during a step, and run() applies them afterwards, finding ball and
 * cell through the tags. Runs share the world and its bodies, so two must not overlap on one
 * simulator.
 */
#include "host/VolleySimulator.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "game/rules/LaunchRules.h"
#include "game/rules/PhysicsRules.h"

namespace {

constexpr float kPointsPerMeter = PhysicsRules::kPointsPerMeter;

// Bodies are told apart by a tag in their user data: the walls, cell i, ball j.
constexpr uintptr_t kWallTag = 1;
// Cells get even tags from 2, balls odd ones from 3: cell 3 is 8 and ball 3 is 9, and (8 - 2) / 2
// gives the index back. Contacts and run() undo this arithmetic, so all must change together.
constexpr uintptr_t cellTag(size_t i) {
    return 2 + 2 * i;
}
constexpr uintptr_t ballTag(size_t j) {
    return 3 + 2 * j;
}

// Serves for velocities as well: points per second become metres per second.
b2Vec2 meters(eng::Vec2 p) {
    return {p.x / kPointsPerMeter, p.y / kPointsPerMeter};
}

b2FixtureDef elastic(const b2Shape* shape) {
    b2FixtureDef def;
    def.shape = shape;
    def.density = 0.f;
    def.friction = 0.f;
    def.restitution = 1.f;
    // Every bounce stays elastic, however slow (Box2D's default turns slow ones into slides).
    def.restitutionThreshold = 0.f;
    return def;
}

// The centre goes into the shape while the body stays at the origin, so one body can hold all four
// walls. A sensor reports contacts but bounces nothing.
void addBox(b2Body* body, eng::Vec2 centre, float halfWidth, float halfHeight, bool sensor) {
    b2PolygonShape box;
    box.SetAsBox(halfWidth / kPointsPerMeter, halfHeight / kPointsPerMeter, meters(centre), 0.f);
    b2FixtureDef def = elastic(&box);
    def.isSensor = sensor;
    body->CreateFixture(&def);
}

}  // namespace

// Records the contacts that begin during a step; they are handled once the step is over, when
// the world may be changed.
class VolleySimulator::Contacts : public b2ContactListener {
  public:
    struct Begin {
        size_t ball;
        uintptr_t other;
    };
    std::vector<Begin> begins;

    void BeginContact(b2Contact* contact) override {
        const uintptr_t a = contact->GetFixtureA()->GetBody()->GetUserData().pointer;
        const uintptr_t b = contact->GetFixtureB()->GetBody()->GetUserData().pointer;
        // Box2D may put the ball on either side, so both orders are tested. Two balls, or none,
        // are ignored.
        if (isBall(a) && !isBall(b)) {
            begins.push_back({(a - 3) / 2, b});
        } else if (isBall(b) && !isBall(a)) {
            begins.push_back({(b - 3) / 2, a});
        }
    }

  private:
    // The wall tag 1 is odd too; the lower bound keeps it out.
    static bool isBall(uintptr_t tag) { return tag >= 3 && tag % 2 == 1; }
};

VolleySimulator::VolleySimulator(const PlanBoard& board, Settings settings)
    : board_(board),
      settings_(settings),
      world_(std::make_unique<b2World>(b2Vec2(0.f, 0.f))),
      contacts_(std::make_unique<Contacts>()) {
    world_->SetContactListener(contacts_.get());

    b2BodyDef wallDef;
    wallDef.type = b2_staticBody;
    wallDef.userData.pointer = kWallTag;
    walls_ = world_->CreateBody(&wallDef);
    const eng::Rect& in = board_.launch.walls;
    const float hw = in.size.width / 2;
    const float hh = in.size.height / 2;
    const float hb = board_.wallThickness / 2;
    const eng::Vec2 mid(in.midX(), in.midY());
    // Each wall's centre lies half a thickness outside the field, so its inner face is on the
    // edge: with a width of 600 and a thickness of 20, the left box spans -320 to -300 from the
    // middle. The extra length closes the corners.
    addBox(walls_, mid + eng::Vec2(-hw - hb, 0), hb, hh + board_.wallThickness, false);
    addBox(walls_, mid + eng::Vec2(hw + hb, 0), hb, hh + board_.wallThickness, false);
    addBox(walls_, mid + eng::Vec2(0, -hh - hb), hw + board_.wallThickness, hb, false);
    addBox(walls_, mid + eng::Vec2(0, hh + hb), hw + board_.wallThickness, hb, false);

    // cells_ keeps the order of board_.cells, so one index serves both, the tags and the outcome's
    // lists.
    cells_.resize(board_.cells.size());
    for (size_t i = 0; i < board_.cells.size(); ++i) {
        const PlanCell& cell = board_.cells[i];
        b2BodyDef def;
        def.type = b2_staticBody;
        def.userData.pointer = cellTag(i);
        cells_[i].body = world_->CreateBody(&def);
        // Pickups are sensors: a ball collects them without changing course.
        addBox(cells_[i].body, cell.centre, board_.cellBody.width / 2, board_.cellBody.height / 2,
               cell.kind != PlanCell::Kind::Number);
    }
}

// Defined here, where Contacts is a complete type, as its unique_ptr needs to delete it.
VolleySimulator::~VolleySimulator() = default;

eng::Vec2 VolleySimulator::launchVelocity(const PlanBoard& board, eng::Vec2 target, int spread) {
    return LaunchRules::launchVelocity(board.launch.point, target, spread, board.launch.speed);
}

// Removes balls still flying when the last run ended; null slots are balls already home. Broken
// blocks become solid again, while pickups stay sensors.
void VolleySimulator::reset() {
    for (b2Body* ball : balls_) {
        if (ball != nullptr)
            world_->DestroyBody(ball);
    }
    balls_.clear();
    contacts_->begins.clear();
    for (size_t i = 0; i < cells_.size(); ++i) {
        CellBody& cell = cells_[i];
        cell.value = board_.cells[i].value;
        cell.gone = false;
        if (board_.cells[i].kind == PlanCell::Kind::Number)
            cell.body->GetFixtureList()->SetSensor(false);
    }
}

void VolleySimulator::launch(eng::Vec2 velocity) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = meters(board_.launch.point);
    def.linearVelocity = meters(velocity);
    def.fixedRotation = true;
    def.allowSleep = false;
    // Taken before the push_back below, so the tag holds the index the ball is about to get.
    def.userData.pointer = ballTag(balls_.size());
    b2Body* ball = world_->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = board_.launch.ballRadius / kPointsPerMeter;
    b2FixtureDef fixture = elastic(&circle);
    // Balls share the game's negative group: they never meet each other.
    fixture.filter.groupIndex = static_cast<int16_t>(PhysicsRules::kGroupBall);
    ball->CreateFixture(&fixture);
    // A massless dynamic body would pass through everything.
    b2MassData mass;
    mass.mass = 1.f;
    mass.center = b2Vec2_zero;
    mass.I = 1.f;
    ball->SetMassData(&mass);
    balls_.push_back(ball);
}

VolleySimulator::Outcome VolleySimulator::run(eng::Vec2 target) {
    reset();
    Outcome out;
    out.hits.assign(cells_.size(), 0);
    out.collected.assign(cells_.size(), false);
    // At least one ball flies, and never more than the settings allow: with 50 on the board and a
    // limit of 30, the outcome covers 30.
    const int flown = std::max(1, std::min(settings_.simulatedBalls, board_.balls));
    out.ballsFlown = flown;

    const float dt = 1.f / static_cast<float>(settings_.stepsPerSecond);
    const int maxSteps = static_cast<int>(settings_.maxSeconds * settings_.stepsPerSecond);
    const float speed = board_.launch.speed / kPointsPerMeter;
    const float homeY = board_.launch.homeHeight / kPointsPerMeter;
    // The balls after the first leave a launch interval apart; with the scatter skin each gets
    // its own share of the random range, spread evenly so the plan stays deterministic.
    const int launchEvery = std::max(
        1, static_cast<int>(std::lround(board_.launch.interval * settings_.stepsPerSecond)));

    int launched = 0;
    int live = 0;
    while (out.steps < maxSteps && (launched < flown || live > 0)) {
        // Ball k leaves at step k * launchEvery: an interval of 0.1 s at 120 steps a second gives
        // steps 0, 12, 24.
        if (launched < flown && out.steps >= launched * launchEvery) {
            // Takes the middle of each ball's equal share: a scatter of 10 over 5 balls gives 1,
            // 3, 5, 7, 9.
            const int spread = board_.launch.scatter > 0
                                   ? (2 * launched + 1) * board_.launch.scatter / (2 * flown)
                                   : 0;
            launch(launchVelocity(board_, target, spread));
            ++launched;
            ++live;
        }
        world_->Step(dt, 8, 3);
        ++out.steps;

        for (const Contacts::Begin& begin : contacts_->begins) {
            b2Body* ball = balls_[begin.ball];
            // An earlier contact of this same step may have brought the ball home.
            if (ball == nullptr)
                continue;
            if (begin.other == kWallTag) {
                b2Vec2 v = ball->GetLinearVelocity();
                // The scale is a power of two: the rule in points gives the same floats.
                v.y = PhysicsRules::bounceSpeedY(v.y * kPointsPerMeter) / kPointsPerMeter;
                ball->SetLinearVelocity(v);
                // Checked on wall contacts only: passing below the home height in free flight does
                // not end a ball's run. The slot becomes null rather than being erased, since the
                // other balls' tags are indexes into the list.
                if (ball->GetPosition().y <= homeY) {
                    world_->DestroyBody(ball);
                    balls_[begin.ball] = nullptr;
                    --live;
                    ++out.ballsHome;
                }
                continue;
            }
            const size_t i = (begin.other - 2) / 2;
            CellBody& cell = cells_[i];
            // A finished cell remains as a sensor and still reports contacts, which must not count
            // again.
            if (cell.gone)
                continue;
            if (board_.cells[i].kind == PlanCell::Kind::Number) {
                out.hits[i] += 1;
                // Hits count contacts, not damage: a value of 5 at 2 per hit goes 3, 1, -1, so
                // three hits.
                cell.value -= board_.damagePerHit;
                if (cell.value <= 0) {
                    cell.gone = true;
                    // Later balls pass through, and the body stays for reset() to restore.
                    cell.body->GetFixtureList()->SetSensor(true);
                }
            } else {
                cell.gone = true;
                out.collected[i] = true;
            }
        }
        // Without this the next step would apply the same contacts again.
        contacts_->begins.clear();

        // The game keeps every ball at its launch speed through elastic bounces.
        for (b2Body* ball : balls_) {
            if (ball == nullptr)
                continue;
            const b2Vec2 v = ball->GetLinearVelocity();
            // The wall rule may have changed the vertical part, so the vector is scaled back to
            // launch speed, keeping its direction. Length 0 has no direction and cannot be divided
            // by.
            const float len = v.Length();
            if (len > 0.f)
                ball->SetLinearVelocity((speed / len) * v);
        }
    }
    return out;
}
