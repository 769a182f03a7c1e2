#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace vt {

// The road as a rider who passes every vehicle perfectly sees it: where beside a vehicle a pass
// is perfect, when a vehicle is alongside and how close it may come then, and whether the rider
// can get from one place to another in time without touching anything on the way. The chart
// maker chooses each note's lane with it, so that one line through a chart passes every vehicle
// perfectly at a speed a person can steer; the autoplay plans its rides with it. Times are
// seconds on the notes' time line, places the rider's x on the road.
class PerfectLine {
public:
    // A vehicle, or anything else the rider must not touch, as the line sees it.
    struct Vehicle {
        double beat = 0;       // when it reaches the rider
        float x = 0;           // its centre line
        float reach = 0;       // a rider's centre closer than this to x touches it
        double alongside = 0;  // it can touch the rider from beat - alongside to beat + alongside
    };

    // How the rider can be steered.
    struct Steering {
        float speed = 1;        // units a second of a move
        float shortest = 0;     // the shortest move it makes (a held key moves some way at least)
        bool anySpeed = false;  // a move may also go slower than speed (a stick, a finger)
        double settle = 0;      // the least time between two changes of the steering
    };

    // The rider's way from one moment to a later one: at from until depart, then at a steady
    // speed to to, reached at arrive, and there until end.
    struct Leg {
        double start = 0;
        double depart = 0;
        double arrive = 0;
        double end = 0;
        float from = 0;
        float to = 0;

        float At(double time) const;
        // Units a second, signed, while it moves.
        float Speed() const;
    };

    // A moment the line passes through: the places the rider may be at then, each at a cost (a
    // vehicle passed perfectly costs nothing, one passed otherwise 1).
    struct Gate {
        double time = 0;
        std::vector<float> places;
        std::vector<float> costs;
        double hold = 0;  // the rider is at its place this long before time and after it
    };

    struct Path {
        std::vector<Leg> legs;      // from the start to the first gate, then from each to the next
        std::vector<float> places;  // where the rider is at each gate
        float cost = 0;
    };

    // The outermost place a line takes (the rider's own reach is 1).
    static constexpr float kEdge = 0.95f;
    // Beside a vehicle's centre line the line passes this far, inside the perfect distance and
    // off its bounds.
    static constexpr std::array<float, 3> kOffsets{0.40f, 0.44f, 0.48f};
    // Room kept beyond a touch: across the road, and in time (the rider moves once a frame).
    static constexpr float kMargin = 0.02f;
    static constexpr double kTimeMargin = 0.02;

    // A vehicle on a lane as the scheduler places it; large is the large group's room (its small
    // types fit in it too).
    static Vehicle OnLane(double beat, int lane, bool large);
    // A vehicle of a body's width and length closing in at speed (units a second).
    static Vehicle Body(double beat, float x, float width, float length, float speed);
    // How fast the vehicles of a lane close in on the rider, units a second.
    static float LaneSpeed(int lane);
    // As the scheduler judges a pass.
    static bool IsPerfect(float riderX, float vehicleX);
    // The places the line passes a vehicle at, those nearer the middle of the road first.
    static std::vector<float> PerfectPlaces(float vehicleX);
    // Whether the leg keeps clear of the vehicle while it is alongside.
    static bool Clear(const Leg& leg, const Vehicle& vehicle);
    // A leg from one place at start to another at end that touches none of the vehicles, if the
    // steering can make one.
    static std::optional<Leg> Route(double start, float from, double end, float to,
                                    const Steering& steering, std::span<const Vehicle> vehicles);
    // The cheapest line from the rider's place at start through every gate in turn that touches
    // none of the vehicles (sorted by beat). Where no line gets through a gate, the cheapest to
    // the gate before it (fewer legs than gates); nothing when not even the first is reached.
    static std::optional<Path> Best(double start, float from, const Steering& steering,
                                    std::span<const Gate> gates, std::span<const Vehicle> vehicles);
};

}  // namespace vt
