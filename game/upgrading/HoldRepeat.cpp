/*
 * Counts the repeats due since the press began and returns those not yet returned, so one slow
 * frame can yield several.
 */
#include "game/upgrading/HoldRepeat.h"

#include <algorithm>
#include <cmath>

namespace game {

int HoldRepeat::Advance(bool held, double pressSeconds) {
    if (!held) {
        _holding = false;
        _stopped = false;
        _held = 0.0;
        _due = 0;
        return 0;
    }
    if (!_holding)
        _since = pressSeconds;
    _holding = true;
    _held = std::max(_held, pressSeconds - _since);  // time never runs back
    if (_held < _delay || _period <= 0.0f)
        return 0;
    // With delay 0.4 and period 0.2, 0.85 s held gives floor(2.25) + 1 = 3 repeats: at 0.4, 0.6
    // and 0.8.
    const int due = static_cast<int>(std::floor((_held - _delay) / _period)) + 1;
    const int fresh = due - _due;
    _due = due;
    return _stopped ? 0 : fresh;
}

}  // namespace game
