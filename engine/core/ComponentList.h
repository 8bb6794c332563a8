#pragma once
// One of the world's lists of components (every component, or those with one per-frame step),
// in execution order, ties in the order they were added. Adding and removing take constant
// time: a component knows its place in each list, and a removal leaves an empty entry that
// passes skip and a later Compact drops.
//
// The order is kept by buckets, one per execution order value, each in the order its
// components were added. Components added since the last Arrange wait in a tail, in the order
// they were added, after every bucket: a pass that runs before the next Arrange sees them
// there, as a list sorted only between frames would have them.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

class ComponentList {
  public:
    // `list` picks the component's slot this list uses (Component::kListCount of them).
    explicit ComponentList(int list) : list_(list) {}
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;

    void Add(Component& component);
    // A component not in the list is left alone.
    void Remove(Component& component);
    // Moves the components added since the last call from the tail into their buckets (as a
    // stable sort of the whole list would place them). Never during a pass.
    void Arrange();
    // Drops empty entries where they make up half a bucket or more. Never during a pass.
    void Compact();
    // Forgets every component at once (their slots are not reset).
    void Clear();

    // Visits every entry present when the pass starts, in order, skipping emptied ones;
    // entries added meanwhile wait for the next pass. Stops when `visit` returns false.
    template <class Visit>
    void ForEach(Visit visit) const {
        const size_t tailCount = tail_.size();
        for (size_t b = 0; b < ordered_.size(); ++b) {
            const std::vector<Component*>& items = buckets_[ordered_[b]].items;
            for (size_t i = 0, n = items.size(); i < n; ++i)
                if (Component* c = items[i]; c != nullptr && !visit(*c))
                    return;
        }
        for (size_t i = 0; i < tailCount && i < tail_.size(); ++i)
            if (Component* c = tail_[i]; c != nullptr && !visit(*c))
                return;
    }
    // The entries in order, empty ones dropped.
    std::vector<Component*> Snapshot() const;

  private:
    struct Bucket {
        int order = 0;
        std::vector<Component*> items;
        size_t empty = 0;
    };
    static constexpr uint32_t kTail = 0xfffffffeu;

    uint32_t BucketFor(int order);
    void CompactItems(std::vector<Component*>& items, uint32_t bucket);

    int list_;
    std::vector<Bucket> buckets_;    // ids are indexes here; a bucket is never dropped
    std::vector<uint32_t> ordered_;  // bucket ids by execution order
    std::vector<Component*> tail_;
    size_t tailEmpty_ = 0;
    uint32_t lastBucket_ = 0;  // most additions share the previous one's order
};

}  // namespace engine
