#include "app/web/WebHaptics.h"

#include <emscripten/html5.h>

#include <array>

namespace app {

namespace {
// Milliseconds on, off, on...: a tick for a selection, taps for the rest, longer for bad news.
struct Pattern {
    std::array<int, 5> ms;
    int count;
};

Pattern PatternOf(engine::HapticType type) {
    switch (type) {
        case engine::HapticType::Selection:
            return {{10}, 1};
        case engine::HapticType::Success:
            return {{15, 60, 25}, 3};
        case engine::HapticType::Warning:
            return {{30, 80, 30}, 3};
        case engine::HapticType::Failure:
            return {{40, 60, 40, 60, 60}, 5};
        case engine::HapticType::RigidImpact:
            return {{25}, 1};
    }
    return {{10}, 1};
}
}  // namespace

void WebHapticOutput::Play(engine::HapticType type) {
    Pattern p = PatternOf(type);
    // Not supported is no error: the game plays on without it.
    emscripten_vibrate_pattern(p.ms.data(), p.count);
}

}  // namespace app
