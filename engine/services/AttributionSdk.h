#pragma once
// Install-attribution stand-in: initialised with a developer key and an app id, then started.
// It receives no events. The key is a secret: it is held in memory only, never logged,
// written or handed out.

#include <string>

#include "engine/runtime/Service.h"

namespace engine {

class AttributionSdk : public Service {
  public:
    // Logs "ATTRIBUTION: initialised".
    void Init(std::string devKey, std::string appId);
    // Logs "ATTRIBUTION: started"; refused (an error line) before Init.
    void Start();

    bool initialised() const { return initialised_; }
    bool started() const { return started_; }
    bool hasDevKey() const { return !devKey_.empty(); }
    const std::string& appId() const { return appId_; }

  private:
    std::string devKey_;
    std::string appId_;
    bool initialised_ = false;
    bool started_ = false;
};

}  // namespace engine
