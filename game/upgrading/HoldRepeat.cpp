/*
 * Works out how many repeats the press should have had by now and returns those not yet reported.
 */
#include "game/upgrading/HoldRepeat.h"

#include <cmath>

namespace game {

int HoldRepeat::Advance(bool held, float dt) {
    if (!held) {
        _holding = false;
        _stopped = false;
        _held = 0.0f;
        _due = 0;
        return 0;
    }
    _holding = true;
    _held += dt > 0.0f ? dt : 0.0f;
    if (_held < _delay || _period <= 0.0f)
        return 0;
    // The + 1 puts the first repeat at the delay itself: delay 0.4, period 0.2, held 0.7 gives 1 +
    // 1 = 2.
    const int due = static_cast<int>(std::floor((_held - _delay) / _period)) + 1;
    const int fresh = due - _due;
    _due = due;
    return _stopped ? 0 : fresh;
}

}  // namespace game
