#include "engine/backend/gl/InstanceGroups.h"

namespace engine::gl {

void InstanceGrouper::Group(const std::vector<uint32_t>& keys, uint32_t keyCount) {
    // A counting sort: the keys are dense slots, so this is linear and stable.
    starts_.assign(static_cast<size_t>(keyCount) + 1, 0);
    for (uint32_t k : keys)
        if (k < keyCount)
            ++starts_[k + 1];
    runs_.clear();
    for (uint32_t k = 0; k < keyCount; ++k) {
        if (starts_[k + 1] > 0)
            runs_.push_back({k, starts_[k], starts_[k + 1]});
        starts_[k + 1] += starts_[k];
    }
    order_.resize(starts_[keyCount]);
    for (uint32_t i = 0; i < keys.size(); ++i)
        if (keys[i] < keyCount)
            order_[starts_[keys[i]]++] = i;
}

}  // namespace engine::gl
