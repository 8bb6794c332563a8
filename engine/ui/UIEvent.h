#pragma once
// A list of callbacks that a control calls when something happens (a click, a new value).

#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UIEvent {
  public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    // Calls the listeners in the order they were added; changes to the list made meanwhile
    // take effect from the next call.
    void Invoke(Args... args) const {
        const std::vector<Listener> listeners = listeners_;
        for (const auto& l : listeners)
            if (l)
                l(args...);
    }

  private:
    std::vector<Listener> listeners_;
};

}  // namespace engine
