#pragma once
// A state machine over an enum, for a component that runs a script of states.
//
//   engine::StateMachine<States> fsm;
//   fsm.SetStateCount(17);                        // optional: refuse values outside [0, 17)
//   fsm.On(States::Intro, [this] { IntroEnter(); }, {}, [this] { IntroExit(); });
//   fsm.Initialize(States::Empty);               // runs no handler
//   fsm.ChangeState(States::Intro);              // Empty's exit, then Intro's enter
//   fsm.Update();                                // the current state's update, once per frame
//
// Each state has up to three handlers, enter, update and exit; a state without a handler of a
// kind simply runs nothing for it.
//
// A change to the current state does nothing. Any other change runs, before ChangeState
// returns: the old state's exit (State() still reads the old state), then the switch, then the
// new state's enter (State() reads the new one).
//
// Changes asked for while a change is under way (from an enter or exit handler, or from code
// they call) are queued and applied in order once the running change has finished, still
// before the outermost ChangeState returns; each is checked against the state current when it
// is applied. A change from an update handler is not nested and applies at once.
//
// If a handler throws, the exception reaches the caller of ChangeState, the queue is dropped
// and State() reads whatever the change had reached (the old state if an exit threw).

#include <deque>
#include <functional>
#include <map>
#include <utility>

namespace engine {

template <class E>
class StateMachine {
  public:
    using Handler = std::function<void()>;

    // Registers (or replaces) the handlers of `state`; any may be empty.
    void On(E state, Handler enter, Handler update = {}, Handler exit = {}) {
        handlers_[state] = Handlers{std::move(enter), std::move(update), std::move(exit)};
    }

    // States are the enum values in [0, count); 0 (the default) accepts every value.
    void SetStateCount(int count) { stateCount_ = count; }
    bool IsState(E state) const {
        const auto value = static_cast<long long>(state);
        return stateCount_ <= 0 || (value >= 0 && value < stateCount_);
    }

    // Sets the start state without running any handler; clears a pending queue.
    void Initialize(E start) {
        state_ = start;
        initialized_ = true;
        queue_.clear();
    }
    bool initialized() const { return initialized_; }

    // False (and nothing happens) when `next` is not a state; true otherwise, also when the
    // change is a no-op or has been queued. Before Initialize, the first change runs no exit.
    bool ChangeState(E next) {
        if (!IsState(next))
            return false;
        queue_.push_back(next);
        if (changing_)
            return true;
        changing_ = true;
        struct Reset {
            StateMachine* self;
            ~Reset() {
                self->changing_ = false;
                self->queue_.clear();
            }
        } reset{this};
        while (!queue_.empty()) {
            E target = queue_.front();
            queue_.pop_front();
            Apply(target);
        }
        return true;
    }

    // Runs the current state's update handler (nothing before Initialize).
    void Update() {
        if (!initialized_)
            return;
        if (const Handlers* h = Find(state_); h && h->update) {
            Handler update = h->update;  // the handler may replace itself
            update();
        }
    }

    E State() const { return state_; }
    // True while an enter or exit handler runs.
    bool changing() const { return changing_; }

  private:
    struct Handlers {
        Handler enter, update, exit;
    };

    const Handlers* Find(E state) const {
        auto it = handlers_.find(state);
        return it == handlers_.end() ? nullptr : &it->second;
    }

    void Apply(E next) {
        if (initialized_ && next == state_)
            return;
        if (initialized_)
            Run(state_, &Handlers::exit);
        state_ = next;
        initialized_ = true;
        Run(state_, &Handlers::enter);
    }

    void Run(E state, Handler Handlers::*kind) {
        const Handlers* h = Find(state);
        if (h == nullptr || !(h->*kind))
            return;
        Handler handler = h->*kind;  // a copy: the handler may re-register its state
        handler();
    }

    std::map<E, Handlers> handlers_;
    std::deque<E> queue_;
    E state_{};
    int stateCount_ = 0;
    bool initialized_ = false;
    bool changing_ = false;
};

}  // namespace engine
