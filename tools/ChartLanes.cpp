#include "tools/ChartLanes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "foundations/Config.h"

namespace vt {
namespace {

using Line = PerfectLine;

constexpr std::array kLanes{-2, -1, 1, 2};

// A generator of the lanes' own: the same beats draw the same lanes with any standard library.
class Draw {
public:
    explicit Draw(std::uint64_t seed) : mState(seed) {}
    int Below(int count) {
        mState = mState * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>((mState >> 33) % static_cast<std::uint64_t>(count));
    }

private:
    std::uint64_t mState;
};

// The scheduler's walk: one lane across, over the centre, and from an edge round to the far
// side.
int Step(int lane, int dir) {
    int next = lane + dir;
    if (next == 0)
        next += dir;
    if (next > kLanes.back())
        next = -1;
    if (next < kLanes.front())
        next = kLanes.back();
    return next;
}

// Lays the line down vehicle by vehicle: each new vehicle goes on the first lane, in the walk's
// order, beside which the line can pass it perfectly, keeping clear of every vehicle so far.
class Walker {
public:
    explicit Walker(const std::vector<double>& beats) : mBeats(beats), mDraw(beats.size()) {
        if (!beats.empty())
            mTime = beats.front() - Config::ObstacleMoveTime;  // the run starts, the rider at 0
    }

    Walker& Walk() {
        for (size_t i = 0; i < mBeats.size(); ++i)
            Place(mBeats[i], ChartLanes::IsLarge(mBeats, i));
        return *this;
    }
    const std::vector<int>& lanes() const { return mLanes; }
    const std::vector<Line::Leg>& legs() const { return mLegs; }

private:
    void Place(double beat, bool large) {
        for (int lane : Candidates()) {
            const Line::Vehicle vehicle = Line::OnLane(beat, lane, large);
            for (float place : PlacesNear(vehicle.x)) {
                if (Fit(vehicle, place)) {
                    Accept(lane, vehicle, place);
                    return;
                }
            }
        }
        // Beside the last vehicle's lane the rider is already: the next on it passes as well.
        const int lane = mLanes.empty() ? kLanes.back() : mLanes.back();
        mRerouted.reset();
        mNext = {mTime, mTime, mTime, beat, mPlace, mPlace};
        Accept(lane, Line::OnLane(beat, lane, large), mPlace);
    }

    std::vector<int> Candidates() {
        std::vector<int> lanes;
        if (!mLanes.empty()) {
            const int dir = mDraw.Below(2) == 0 ? 1 : -1;
            lanes = {Step(mLanes.back(), dir), Step(mLanes.back(), -dir)};
        }
        std::vector<int> rest;
        for (int lane : kLanes) {
            if (std::find(lanes.begin(), lanes.end(), lane) == lanes.end() &&
                (mLanes.empty() || lane != mLanes.back()))
                rest.push_back(lane);
        }
        while (!rest.empty()) {
            const auto pick = rest.begin() + mDraw.Below(static_cast<int>(rest.size()));
            lanes.push_back(*pick);
            rest.erase(pick);
        }
        if (!mLanes.empty())
            lanes.push_back(mLanes.back());
        return lanes;
    }

    std::vector<float> PlacesNear(float vehicleX) const {
        std::vector<float> places = Line::PerfectPlaces(vehicleX);
        std::stable_sort(places.begin(), places.end(), [this](float a, float b) {
            return std::abs(a - mPlace) < std::abs(b - mPlace);
        });
        return places;
    }

    // The vehicles so far that may be alongside at some moment from `from` on, and vehicle.
    std::vector<Line::Vehicle> Near(double from, const Line::Vehicle& vehicle) const {
        // No vehicle is alongside for longer than a large one on a slow lane.
        static const double longest = Line::OnLane(0, 1, true).alongside + Line::kTimeMargin;
        std::vector<Line::Vehicle> near{vehicle};
        for (auto v = mVehicles.rbegin(); v != mVehicles.rend(); ++v) {
            if (v->beat + longest < from)
                break;
            near.push_back(*v);
        }
        return near;
    }

    // Whether the line reaches place in time for the vehicle, and every leg laid so far keeps
    // clear of it; the last leg may take another way for that.
    bool Fit(const Line::Vehicle& vehicle, float place) {
        const std::optional<Line::Leg> leg = Line::Route(
            mTime, mPlace, vehicle.beat, place, ChartLanes::kSteering, Near(mTime, vehicle));
        if (!leg)
            return false;
        mRerouted.reset();
        for (size_t j = mLegs.size(); j-- > 0;) {
            const Line::Leg& earlier = mLegs[j];
            if (earlier.end < vehicle.beat - vehicle.alongside - Line::kTimeMargin)
                break;
            if (Line::Clear(earlier, vehicle))
                continue;
            if (j + 1 != mLegs.size())
                return false;
            mRerouted = Line::Route(earlier.start, earlier.from, earlier.end, earlier.to,
                                    ChartLanes::kSteering, Near(earlier.start, vehicle));
            if (!mRerouted)
                return false;
        }
        mNext = *leg;
        return true;
    }

    void Accept(int lane, const Line::Vehicle& vehicle, float place) {
        if (mRerouted)
            mLegs.back() = *mRerouted;
        mLegs.push_back(mNext);
        mLanes.push_back(lane);
        mVehicles.push_back(vehicle);
        mTime = vehicle.beat;
        mPlace = place;
    }

    const std::vector<double>& mBeats;
    Draw mDraw;
    double mTime = 0;
    float mPlace = 0;
    std::vector<int> mLanes;
    std::vector<Line::Vehicle> mVehicles;
    std::vector<Line::Leg> mLegs;
    Line::Leg mNext;
    std::optional<Line::Leg> mRerouted;
};

}  // namespace

bool ChartLanes::IsLarge(const std::vector<double>& beats, size_t index) {
    if (index == 0 || index + 1 >= beats.size())
        return false;
    constexpr double kRounding = 1e-3;
    const double gap = Config::LargeVehicleGap - kRounding;
    return beats[index] - beats[index - 1] > gap && beats[index + 1] - beats[index] > gap;
}

std::vector<int> ChartLanes::Of(const std::vector<double>& beats) {
    return Walker(beats).Walk().lanes();
}

std::vector<PerfectLine::Leg> ChartLanes::LineOf(const std::vector<double>& beats) {
    return Walker(beats).Walk().legs();
}

}  // namespace vt
