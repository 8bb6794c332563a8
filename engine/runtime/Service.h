#pragma once
// An engine service (sound library, haptics, SDK stand-ins): one per runtime, made on first use.

namespace engine {

class Service {
  public:
    virtual ~Service() = default;
    // Called once per frame, after the late per-frame steps.
    virtual void OnFrame() {}
};

}  // namespace engine
