#pragma once
// The haptics library: one short vibration pattern of a kind. Played with the library's
// defaults: no plain-vibration fallback, no controller rumble.

#include <deque>
#include <memory>

#include "engine/runtime/Service.h"

namespace engine {

enum class HapticType { Selection, Success, Warning, Failure, RigidImpact };
const char* HapticTypeName(HapticType type);

class HapticOutput {
  public:
    virtual ~HapticOutput() = default;
    virtual void Play(HapticType type) = 0;
};

// No device: remembers the patterns asked for, oldest first.
class NullHapticOutput : public HapticOutput {
  public:
    void Play(HapticType type) override;
    const std::deque<HapticType>& played() const { return played_; }
    void Clear() { played_.clear(); }

    static constexpr size_t kMaxKept = 100000;

  private:
    std::deque<HapticType> played_;
};

class HapticsLibrary : public Service {
  public:
    HapticsLibrary();

    void Play(HapticType type);

    HapticOutput& output() { return *output_; }
    void SetOutput(std::unique_ptr<HapticOutput> output);
    // The recording output, or nullptr when a device backend is installed.
    NullHapticOutput* recorder() { return dynamic_cast<NullHapticOutput*>(output_.get()); }

  private:
    std::unique_ptr<HapticOutput> output_;
};

}  // namespace engine
