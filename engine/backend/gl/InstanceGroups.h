#pragma once
// GL: grouping of draw items by key (the mesh they show) so each group is one instanced draw.
// No GL here.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::gl {

struct InstanceRun {
    uint32_t key = 0;
    uint32_t first = 0;  // into the order
    uint32_t count = 0;
    friend bool operator==(const InstanceRun&, const InstanceRun&) = default;
};

// Puts the item indices in `order` sorted by key, keeping their order within a key, and lists
// one run per key used, in key order. Keys must be below `keyCount`. All three vectors are
// reused across calls, so a steady frame allocates nothing.
class InstanceGrouper {
  public:
    void Group(const std::vector<uint32_t>& keys, uint32_t keyCount);
    const std::vector<uint32_t>& order() const { return order_; }
    const std::vector<InstanceRun>& runs() const { return runs_; }

  private:
    std::vector<uint32_t> order_;
    std::vector<InstanceRun> runs_;
    std::vector<uint32_t> starts_;
};

}  // namespace engine::gl
