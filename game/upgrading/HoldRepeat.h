#pragma once
// The clock of a press held on a control, turned into repeats of its action: none during the
// first `delay` seconds, then one every `period` seconds for as long as the press lasts. The
// caller tries each repeat and stops the press's repeating when one is refused, so a hold never
// goes on where a tap would not.

namespace game {

class HoldRepeat {
  public:
    HoldRepeat(float delay, float period) : _delay(delay), _period(period) {}

    // One frame of `dt` seconds with the control held or not; the repeats that fall due in it.
    // Letting go ends the press and readies the next one.
    int Advance(bool held, float dt);
    // No more repeats until the control is let go.
    void Stop() { _stopped = true; }
    bool Holding() const { return _holding; }

  private:
    float _delay;
    float _period;
    float _held = 0.0f;  // seconds of the current press
    int _due = 0;        // repeats that have fallen due in this press
    bool _holding = false;
    bool _stopped = false;
};

}  // namespace game
