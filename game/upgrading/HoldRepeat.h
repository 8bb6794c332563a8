#pragma once
// The clock of a press held on a control, turned into repeats of its action: none during the
// first `delay` seconds, then one every `period` seconds for as long as the press lasts. The
// caller tries each repeat and stops the press's repeating when one is refused, so a hold never
// goes on where a tap would not.

namespace game {

class HoldRepeat {
  public:
    HoldRepeat(float delay, float period) : _delay(delay), _period(period) {}

    // One frame with the control held or not, given how long the pointer's press has lasted
    // (the input's own clock, so a slow frame neither adds nor drops time); the repeats that
    // fall due in it. The hold is timed from the first frame it is seen on the control. Letting
    // go ends the press and readies the next one.
    int Advance(bool held, double pressSeconds);
    // No more repeats until the control is let go.
    void Stop() { _stopped = true; }
    bool Holding() const { return _holding; }

  private:
    float _delay;
    float _period;
    double _since = 0.0;  // the press's length when the control was first seen held
    double _held = 0.0;   // seconds held on the control
    int _due = 0;         // repeats that have fallen due in this press
    bool _holding = false;
    bool _stopped = false;
};

}  // namespace game
