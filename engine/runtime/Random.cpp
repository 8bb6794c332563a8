#include "engine/runtime/Random.h"

#include "engine/runtime/Runtime.h"

namespace engine {

int RandomSource::Range(int min, int maxExclusive) {
    if (maxExclusive <= min)
        return min;
    // Span in 64 bits: max - min may not fit in an int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<int64_t>(engine_() % span));
}

float RandomSource::Range(float min, float max) {
    // 24 random bits give every float step in [0, 1] evenly.
    double unit = static_cast<double>(engine_() >> 40) / static_cast<double>((1u << 24) - 1);
    return static_cast<float>(min + (max - min) * unit);
}

int Random::Range(int min, int maxExclusive) {
    return Runtime::Current().random().Range(min, maxExclusive);
}
float Random::Range(float min, float max) {
    return Runtime::Current().random().Range(min, max);
}
float Random::value() {
    return Runtime::Current().random().Value();
}

}  // namespace engine
