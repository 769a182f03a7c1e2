#include "app/RidePlan.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "foundations/Config.h"

namespace vt {
namespace {

using Line = PerfectLine;

// A shot that lands beside the line rather than on it: this much room beyond a touch.
constexpr float kShotRoom = 0.05f;
// What a dodge of a shot that lands on the line costs at most, in vehicles passed otherwise.
constexpr float kDodgeCost = 2;

std::vector<float> Grid() {
    std::vector<float> places;
    const int steps = static_cast<int>(std::lround(0.9f / RidePlan::kGridStep));
    for (int i = -steps; i <= steps; ++i)
        places.push_back(static_cast<float>(i) * RidePlan::kGridStep);
    return places;
}

float RingReach(const RidePlan::Seen& ring) {
    return (ring.width + Config::RiderWidth) / 2;
}

// What the rider must not touch: the vehicles, and the rings whose place is known.
std::vector<Line::Vehicle> Hazards(const std::vector<RidePlan::Seen>& seen) {
    std::vector<Line::Vehicle> hazards;
    for (const RidePlan::Seen& s : seen) {
        if (!s.ring)
            hazards.push_back(Line::Body(s.beat, s.x, s.width, s.length, s.speed));
        else if (s.charged)
            hazards.push_back({s.beat, s.x, RingReach(s), RidePlan::kRingStrike});
    }
    std::sort(hazards.begin(), hazards.end(),
              [](const Line::Vehicle& a, const Line::Vehicle& b) { return a.beat < b.beat; });
    return hazards;
}

// A gate for everything still to reach the rider: beside a vehicle its perfect places (and,
// when even those cannot all be reached, anywhere else at a cost); anywhere at a ring.
// The places beside a vehicle still perfect however far the judge finds the rider off them.
std::vector<float> PerfectPlaces(float x, float slack) {
    std::vector<float> places;
    for (float place : Line::PerfectPlaces(x)) {
        if (Line::IsPerfect(place - slack, x) && Line::IsPerfect(place + slack, x))
            places.push_back(place);
    }
    return places;
}

std::vector<Line::Gate> Gates(double now, float from, const RidePlan::Passing& passing,
                              const std::vector<RidePlan::Seen>& seen, bool anywhere) {
    std::vector<Line::Gate> gates;
    for (const RidePlan::Seen& s : seen) {
        if (s.beat <= now)
            continue;
        Line::Gate gate;
        gate.time = s.beat;
        gate.hold = passing.hold;
        if (!s.ring)
            gate.places = PerfectPlaces(s.x, passing.slack);
        if (s.ring || anywhere) {
            // Staying put is one way through, or anywhere clear.
            gate.places.push_back(from);
            for (float place : Grid()) {
                if (s.ring || !Line::IsPerfect(place, s.x))
                    gate.places.push_back(place);
            }
        }
        gate.costs.resize(gate.places.size(), 0.0f);
        for (size_t i = 0; !s.ring && i < gate.places.size(); ++i)
            gate.costs[i] = Line::IsPerfect(gate.places[i], s.x) ? 0.0f : 1.0f;
        gates.push_back(std::move(gate));
    }
    std::stable_sort(gates.begin(), gates.end(),
                     [](const Line::Gate& a, const Line::Gate& b) { return a.time < b.time; });
    return gates;
}

std::optional<Line::Path> Cheapest(double now, float from, const Line::Steering& steering,
                                   const std::vector<Line::Gate>& gates,
                                   const std::vector<Line::Vehicle>& hazards) {
    return Line::Best(now, from, steering, gates, hazards);
}

// The line with a ring's landing chosen: at its charge the rider stands well away from where
// the line wants to be at its beat, and there it is at the beat.
std::optional<Line::Path> AwayFromTheShot(double now, float from, const Line::Steering& steering,
                                          std::vector<Line::Gate> gates,
                                          const std::vector<Line::Vehicle>& hazards,
                                          const RidePlan::Seen& ring, const Line::Path& line) {
    const double charge = ring.beat - RidePlan::kChargeLead;
    auto at = std::find_if(gates.begin(), gates.end(),
                           [&ring](const Line::Gate& g) { return g.time == ring.beat; });
    if (at == gates.end())
        return std::nullopt;
    const float beatPlace = line.places[static_cast<size_t>(at - gates.begin())];
    at->places = {beatPlace};
    at->costs = {0};
    Line::Gate landing;
    landing.time = charge;
    for (float place : Grid()) {
        if (std::abs(place - beatPlace) >= RingReach(ring) + kShotRoom) {
            landing.places.push_back(place);
            landing.costs.push_back(0);
        }
    }
    gates.insert(std::upper_bound(gates.begin(), gates.end(), charge,
                                  [](double t, const Line::Gate& g) { return t < g.time; }),
                 landing);
    std::optional<Line::Path> path = Cheapest(now, from, steering, gates, hazards);
    if (!path || path->legs.size() < gates.size())
        return std::nullopt;
    return path;
}

// Where the line has the rider at a moment.
float PlaceAt(const Line::Path& path, double time, float from) {
    for (const Line::Leg& leg : path.legs) {
        if (time <= leg.end)
            return time < leg.start ? from : leg.At(time);
    }
    return path.legs.empty() ? from : path.legs.back().to;
}

}  // namespace

std::vector<PerfectLine::Leg> RidePlan::Plan(double now, float from, const Passing& passing,
                                             const PerfectLine::Steering& steering,
                                             const std::vector<Seen>& seen) {
    const std::vector<Line::Vehicle> hazards = Hazards(seen);
    std::vector<Line::Gate> gates = Gates(now, from, passing, seen, false);
    std::optional<Line::Path> path = Cheapest(now, from, steering, gates, hazards);
    if (!path || path->legs.size() < gates.size()) {
        // Some vehicle cannot be passed perfectly: the line passes it anywhere clear instead.
        std::vector<Line::Gate> anywhere = Gates(now, from, passing, seen, true);
        std::optional<Line::Path> clear = Cheapest(now, from, steering, anywhere, hazards);
        if (clear && (!path || clear->legs.size() > path->legs.size())) {
            path = clear;
            gates = std::move(anywhere);
        }
    }
    if (!path)
        return {};
    // The first ring still to charge lands where the rider is then: if that is near where the
    // line is at its beat, the line takes another place at the charge if it can.
    const auto ring = std::find_if(seen.begin(), seen.end(), [now](const Seen& s) {
        return s.ring && !s.charged && s.beat - kChargeLead > now;
    });
    if (ring != seen.end() && path->legs.size() == gates.size()) {
        const float landing = PlaceAt(*path, ring->beat - kChargeLead, from);
        const float atBeat = PlaceAt(*path, ring->beat, from);
        if (std::abs(landing - atBeat) < RingReach(*ring) + kShotRoom) {
            // Dodging the shot later costs a pass or two as well.
            auto away = AwayFromTheShot(now, from, steering, gates, hazards, *ring, *path);
            if (away && away->cost <= path->cost + kDodgeCost)
                path = away;
        }
    }
    return path->legs;
}

}  // namespace vt
