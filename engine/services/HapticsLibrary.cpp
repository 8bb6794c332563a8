/*
 * Forwards each haptic request to a replaceable output that is never null, starting with one that
 * only records.
 */
#include "engine/services/HapticsLibrary.h"

namespace engine {

const char* HapticTypeName(HapticType type) {
    switch (type) {
        case HapticType::Selection:
            return "selection";
        case HapticType::Success:
            return "success";
        case HapticType::Warning:
            return "warning";
        case HapticType::Failure:
            return "failure";
        case HapticType::RigidImpact:
            return "rigid_impact";
    }
    return "?";
}

void NullHapticOutput::Play(HapticType type) {
    // Dropping the oldest first keeps the log at 100000 entries at most.
    if (played_.size() >= kMaxKept)
        played_.pop_front();
    played_.push_back(type);
}

HapticsLibrary::HapticsLibrary() : output_(std::make_unique<NullHapticOutput>()) {}

void HapticsLibrary::Play(HapticType type) {
    output_->Play(type);
}

void HapticsLibrary::SetOutput(std::unique_ptr<HapticOutput> output) {
    // A null argument puts a fresh recorder in place, so Play can use the output without a check.
    output_ = output ? std::move(output) : std::make_unique<NullHapticOutput>();
}

}  // namespace engine
