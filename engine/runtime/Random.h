#pragma once
// The one seeded random source of the run (headless runs take --seed).

#include <cstdint>
#include <random>

namespace engine {

class RandomSource {
  public:
    explicit RandomSource(uint64_t seed = 1) : engine_(seed) {}
    void Seed(uint64_t seed) { engine_.seed(seed); }
    // [min, maxExclusive); min when the range is empty.
    int Range(int min, int maxExclusive);
    // [min, max]
    float Range(float min, float max);
    float Value() { return Range(0.0f, 1.0f); }

  private:
    std::mt19937_64 engine_;
};

// Facade over the current runtime's source.
class Random {
  public:
    static int Range(int min, int maxExclusive);
    static float Range(float min, float max);
    static float value();
};

}  // namespace engine
