#pragma once

#include <cstdint>
#include <random>

namespace vt {

// Uniform random ranges; seedable so that a run is repeatable.
class Random {
public:
    explicit Random(uint64_t seed = 5489u) : mEngine(seed) {}

    void Seed(uint64_t seed) { mEngine.seed(seed); }
    // An integer in [min, max); min when the range is empty.
    int Range(int min, int max);
    // A float in [min, max].
    float Range(float min, float max);
    float Value() { return Range(0.0f, 1.0f); }

private:
    std::mt19937_64 mEngine;
};

}  // namespace vt
