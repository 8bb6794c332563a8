#pragma once
// One analytics backend behind the analytics manager.

#include <string_view>

namespace game {

class IGameAnalytics {
  public:
    virtual ~IGameAnalytics() = default;
    virtual void Init() = 0;
    // An event without parameters.
    virtual void LogEvent(std::string_view name) = 0;
    // Per-frame tick, called by the manager.
    virtual void Update() = 0;
};

}  // namespace game
