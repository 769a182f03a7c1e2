#include "content/PerfectLine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundations/Config.h"

namespace vt {
namespace {

// Departures tried for a move that has time to spare, spread over the time it may start in.
constexpr int kDepartures = 7;
// A line that moves less is calmer to ride: of two lines as good, the one that moves less.
constexpr float kMoveCost = 0.01f;
// Times are compared with a microsecond to spare: places are floats, and a move that just fills
// its time must fit whatever the rounding of its length.
constexpr double kEpsilon = 1e-6;
// A rider this near a place is there already (a move lands within a frame's travel of where it
// was meant to).
constexpr float kAlreadyThere = 0.01f;

// The vehicles that may be alongside at some moment from start to end (vehicles sorted by beat,
// none alongside for longer than longest either side of its beat).
std::span<const PerfectLine::Vehicle> Near(std::span<const PerfectLine::Vehicle> vehicles,
                                           double start, double end, double longest) {
    const double reach = longest + PerfectLine::kTimeMargin;
    const auto first =
        std::lower_bound(vehicles.begin(), vehicles.end(), start - reach,
                         [](const PerfectLine::Vehicle& v, double t) { return v.beat < t; });
    const auto last =
        std::upper_bound(first, vehicles.end(), end + reach,
                         [](double t, const PerfectLine::Vehicle& v) { return t < v.beat; });
    return {first, last};
}

bool ClearOfAll(const PerfectLine::Leg& leg, std::span<const PerfectLine::Vehicle> vehicles) {
    return std::all_of(vehicles.begin(), vehicles.end(), [&leg](const PerfectLine::Vehicle& v) {
        return PerfectLine::Clear(leg, v);
    });
}

// The moments a move of the given length (seconds) may start at from start to end: the move
// and the rests on either side of it each last the settle time at least, or nothing (a move
// that starts as the last one ends, or ends as the next one starts, is one change). The middle
// first, the times furthest from it last.
std::vector<double> Departures(double start, double end, double length, double settle) {
    std::vector<double> departs;
    const double latest = end - length;
    if (latest < start - kEpsilon)
        return departs;
    const double low = start + settle;
    const double high = latest - settle;
    if (high >= low) {
        for (int i = 0; i < kDepartures; ++i)
            departs.push_back(low + (high - low) * i / (kDepartures - 1));
    }
    if (latest <= start + kEpsilon || latest >= low)
        departs.push_back(start);
    if (latest - start >= settle)
        departs.push_back(latest);
    std::sort(departs.begin(), departs.end());
    departs.erase(std::unique(departs.begin(), departs.end()), departs.end());
    const double middle = (start + latest) / 2;
    std::stable_sort(departs.begin(), departs.end(), [middle](double a, double b) {
        return std::abs(a - middle) < std::abs(b - middle);
    });
    return departs;
}

// A leg to a gate's place that gets there the gate's hold before its time and stays there as
// long after it.
std::optional<PerfectLine::Leg> Arrive(double start, float from, const PerfectLine::Gate& gate,
                                       float to, const PerfectLine::Steering& steering,
                                       std::span<const PerfectLine::Vehicle> vehicles) {
    std::optional<PerfectLine::Leg> leg = PerfectLine::Route(
        start, from, std::max(start, gate.time - gate.hold), to, steering, vehicles);
    if (!leg || gate.hold <= 0)
        return leg;
    leg->end = std::max(start, gate.time + gate.hold);
    return ClearOfAll(*leg, vehicles) ? leg : std::nullopt;
}

}  // namespace

float PerfectLine::Leg::At(double time) const {
    if (time <= depart)
        return from;
    if (time >= arrive)
        return to;
    const double share = (time - depart) / (arrive - depart);
    return from + static_cast<float>(share) * (to - from);
}

float PerfectLine::Leg::Speed() const {
    return arrive > depart ? static_cast<float>((to - from) / (arrive - depart)) : 0.0f;
}

float PerfectLine::LaneSpeed(int lane) {
    const float speed = Config::ObstacleMoveDistance / Config::ObstacleMoveTime;
    return lane > 0 ? speed * Config::RightLaneSpeedShare : speed;
}

PerfectLine::Vehicle PerfectLine::Body(double beat, float x, float width, float length,
                                       float speed) {
    Vehicle vehicle;
    vehicle.beat = beat;
    vehicle.x = x;
    vehicle.reach = (width + Config::RiderWidth) / 2;
    // Alongside while the boxes overlap along the road.
    vehicle.alongside = speed > 0 ? (length + Config::RiderLength) / 2 / speed : 0.0;
    return vehicle;
}

PerfectLine::Vehicle PerfectLine::OnLane(double beat, int lane, bool large) {
    return Body(beat, static_cast<float>(lane) * Config::LaneDistance,
                large ? Config::LargeVehicleWidth : Config::SmallVehicleWidth,
                large ? Config::LargeVehicleLength : Config::SmallVehicleLength, LaneSpeed(lane));
}

bool PerfectLine::IsPerfect(float riderX, float vehicleX) {
    const float d = std::abs(vehicleX - riderX);
    return d < Config::PerfectMax && static_cast<double>(d) >= Config::PerfectMin;
}

std::vector<float> PerfectLine::PerfectPlaces(float vehicleX) {
    std::vector<float> places;
    // The side towards the middle of the road first.
    const float inward = vehicleX > 0 ? -1.0f : 1.0f;
    for (float side : {inward, -inward}) {
        for (float offset : kOffsets) {
            const float place = vehicleX + side * offset;
            if (std::abs(place) <= kEdge)
                places.push_back(place);
        }
    }
    return places;
}

bool PerfectLine::Clear(const Leg& leg, const Vehicle& vehicle) {
    const double from = std::max(leg.start, vehicle.beat - vehicle.alongside - kTimeMargin);
    const double to = std::min(leg.end, vehicle.beat + vehicle.alongside + kTimeMargin);
    if (from > to)
        return true;
    // The leg moves one way only: over any stretch of time it covers the places between its
    // ends.
    const float a = leg.At(from);
    const float b = leg.At(to);
    const float reach = vehicle.reach + kMargin;
    return std::max(a, b) <= vehicle.x - reach || std::min(a, b) >= vehicle.x + reach;
}

std::optional<PerfectLine::Leg> PerfectLine::Route(double start, float from, double end, float to,
                                                   const Steering& steering,
                                                   std::span<const Vehicle> vehicles) {
    if (end < start)
        return std::nullopt;
    Leg leg{start, start, start, end, from, to};
    const float distance = std::abs(to - from);
    if (distance < kAlreadyThere) {
        leg.to = from;
        return ClearOfAll(leg, vehicles) ? std::optional<Leg>(leg) : std::nullopt;
    }
    if (distance < steering.shortest || steering.speed <= 0)
        return std::nullopt;
    const double span = end - start;
    double length = distance / steering.speed;
    if (length > span + kEpsilon)
        return std::nullopt;
    // A stick or a finger first tries the calmest move: all the way at one speed.
    if (steering.anySpeed && span >= steering.settle) {
        leg.arrive = end;
        if (ClearOfAll(leg, vehicles))
            return leg;
        length = std::max(length, steering.settle);
    }
    for (double depart : Departures(start, end, length, steering.settle)) {
        leg.depart = depart;
        leg.arrive = std::min(end, depart + length);
        if (ClearOfAll(leg, vehicles))
            return leg;
    }
    return std::nullopt;
}

std::optional<PerfectLine::Path> PerfectLine::Best(double start, float from,
                                                   const Steering& steering,
                                                   std::span<const Gate> gates,
                                                   std::span<const Vehicle> vehicles) {
    if (gates.empty())
        return Path{};
    double longest = 0;
    for (const Vehicle& vehicle : vehicles)
        longest = std::max(longest, vehicle.alongside);
    constexpr float kNone = std::numeric_limits<float>::infinity();
    struct State {
        float cost = kNone;
        int before = -1;
        Leg leg;
    };
    std::vector<std::vector<State>> states(gates.size());
    double time = start;
    std::vector<float> places{from};
    std::vector<float> costs{0};
    for (size_t g = 0; g < gates.size(); ++g) {
        const Gate& gate = gates[g];
        const std::span<const Vehicle> near = Near(vehicles, time, gate.time + gate.hold, longest);
        states[g].resize(gate.places.size());
        bool reached = false;
        for (size_t to = 0; to < gate.places.size(); ++to) {
            State& state = states[g][to];
            const float cost = to < gate.costs.size() ? gate.costs[to] : 0.0f;
            for (size_t at = 0; at < places.size(); ++at) {
                if (costs[at] == kNone)
                    continue;
                const float total =
                    costs[at] + cost + kMoveCost * std::abs(gate.places[to] - places[at]);
                if (total >= state.cost)
                    continue;
                if (auto leg = Arrive(time, places[at], gate, gate.places[to], steering, near)) {
                    state = {total, static_cast<int>(at), *leg};
                    reached = true;
                }
            }
        }
        if (!reached) {
            states.resize(g);
            break;
        }
        time = std::max(time, gate.time + gate.hold);
        places = gate.places;
        costs.assign(places.size(), kNone);
        for (size_t i = 0; i < places.size(); ++i)
            costs[i] = states[g][i].cost;
    }
    if (states.empty())
        return std::nullopt;
    const std::vector<State>& last = states.back();
    size_t best = 0;
    for (size_t i = 1; i < last.size(); ++i) {
        if (last[i].cost < last[best].cost)
            best = i;
    }
    Path path;
    path.cost = last[best].cost;
    path.legs.resize(states.size());
    path.places.resize(states.size());
    int at = static_cast<int>(best);
    for (size_t g = states.size(); g-- > 0;) {
        const State& state = states[g][static_cast<size_t>(at)];
        path.legs[g] = state.leg;
        path.places[g] = gates[g].places[static_cast<size_t>(at)];
        at = state.before;
    }
    return path;
}

}  // namespace vt
