#pragma once
// A throwaway Box2D world built from a PlanBoard, in which the planning bot tries a volley before
// firing it. It has the play scene's bodies and settings: the four wall boxes, one box per cell
// (numbered blocks solid, pickups passed through), balls that never meet each other, elastic
// frictionless bounces at a constant speed, 32 points per metre. Blocks wear down and break as in
// the game and pickups are collected once; balls come home on a wall low enough. It owns its
// world and touches nothing of the game, its random sequence included, so it can run any number
// of times between two frames.

#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "host/PlanBoard.h"

class b2Body;
class b2World;

class VolleySimulator {
  public:
    struct Settings {
        // The defaults keep a plan near 10 ms on one core (bench/bot_bench); longer flights
        // and finer steps cost more than they win.
        /// How many of the volley's balls are flown (never more than the volley has).
        int simulatedBalls = 2;
        /// Simulated time after which a volley is cut short, in seconds.
        float maxSeconds = 3.f;
        /// Box2D steps per simulated second (the game takes 240; continuous collision keeps the
        /// balls out of the blocks at the coarser step).
        int stepsPerSecond = 60;
    };

    struct Outcome {
        /// Per cell of the board, in its order: contacts with that numbered block.
        std::vector<int> hits;
        /// Per cell: a pickup was collected.
        std::vector<bool> collected;
        /// Balls flown and balls that came home before the time ran out.
        int ballsFlown = 0;
        int ballsHome = 0;
        /// Box2D steps taken.
        int steps = 0;
    };

    /// A world holding `board`'s walls and cells; `board` is copied.
    VolleySimulator(const PlanBoard& board, Settings settings);
    ~VolleySimulator();
    VolleySimulator(const VolleySimulator&) = delete;
    VolleySimulator& operator=(const VolleySimulator&) = delete;

    /// Flies the volley released at the touch point `target` on the board as it was built (each
    /// run starts from the same board); deterministic.
    Outcome run(eng::Vec2 target);

    /// The launch velocity the game gives a ball released at `target`, with `spread` added to
    /// the truncated horizontal distance (the scatter skin's draw), in points per second.
    static eng::Vec2 launchVelocity(const PlanBoard& board, eng::Vec2 target, int spread);

  private:
    class Contacts;
    struct CellBody {
        b2Body* body = nullptr;
        int value = 0;
        bool gone = false;
    };

    void reset();
    void launch(eng::Vec2 velocity);

    PlanBoard board_;
    Settings settings_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<Contacts> contacts_;
    b2Body* walls_ = nullptr;
    std::vector<CellBody> cells_;
    std::vector<b2Body*> balls_;
};
