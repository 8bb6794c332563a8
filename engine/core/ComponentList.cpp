/*
 * Keeps component pointers in execution order without shifting neighbours on removal: each
 * component's slot records its bucket and index, and Remove nulls the entry found there. Add puts
 * newcomers in the tail, Arrange moves them into the bucket of their order, and Compact closes
 * gaps and rewrites the slots of the entries it keeps. The list does not own the components, so
 * one must be removed before it is freed.
 */
#include "engine/core/ComponentList.h"

#include "engine/core/Component.h"

namespace engine {

void ComponentList::Add(Component& component) {
    Component::ListSlot& slot = component.listSlots_[list_];
    slot.bucket = kTail;
    slot.index = static_cast<uint32_t>(tail_.size());
    tail_.push_back(&component);
}

void ComponentList::Remove(Component& component) {
    Component::ListSlot& slot = component.listSlots_[list_];
    if (slot.bucket == Component::ListSlot::kNone)
        return;
    if (slot.bucket == kTail) {
        tail_[slot.index] = nullptr;
        ++tailEmpty_;
    } else {
        Bucket& bucket = buckets_[slot.bucket];
        bucket.items[slot.index] = nullptr;
        ++bucket.empty;
    }
    slot.bucket = Component::ListSlot::kNone;
}

uint32_t ComponentList::BucketFor(int order) {
    // The size check matters for the first component, when lastBucket_ is 0 but no bucket exists
    // yet.
    if (lastBucket_ < buckets_.size() && buckets_[lastBucket_].order == order)
        return lastBucket_;
    size_t at = 0;
    while (at < ordered_.size() && buckets_[ordered_[at]].order < order)
        ++at;
    if (at < ordered_.size() && buckets_[ordered_[at]].order == order) {
        lastBucket_ = ordered_[at];
        return lastBucket_;
    }
    lastBucket_ = static_cast<uint32_t>(buckets_.size());
    buckets_.push_back(Bucket{order, {}, 0});
    // Only the id list is sorted; buckets_ grows at its end, so ids stored in slots stay valid.
    // With orders 0 and 10 as ids 0 and 1, a new order 5 becomes id 2 and ordered_ reads 0, 2, 1.
    ordered_.insert(ordered_.begin() + static_cast<std::ptrdiff_t>(at), lastBucket_);
    return lastBucket_;
}

void ComponentList::Arrange() {
    for (Component* c : tail_) {
        if (c == nullptr)
            continue;
        // The order is read here, not in Add, and a component already in a bucket is not moved if
        // its value changes later.
        const uint32_t id = BucketFor(c->ExecutionOrder());
        std::vector<Component*>& items = buckets_[id].items;
        Component::ListSlot& slot = c->listSlots_[list_];
        slot.bucket = id;
        slot.index = static_cast<uint32_t>(items.size());
        items.push_back(c);
    }
    tail_.clear();
    tailEmpty_ = 0;
}

void ComponentList::CompactItems(std::vector<Component*>& items, uint32_t bucket) {
    size_t kept = 0;
    for (Component* c : items) {
        if (c == nullptr)
            continue;
        c->listSlots_[list_] = {bucket, static_cast<uint32_t>(kept)};
        // Writing in place works because kept is never ahead of the entry being read, and it
        // preserves the order.
        items[kept++] = c;
    }
    items.resize(kept);
}

void ComponentList::Compact() {
    // Half empty or more: the entries kept are then paid for by the removals since the last
    // compaction, so removal stays constant time on average.
    for (uint32_t id = 0; id < buckets_.size(); ++id) {
        Bucket& bucket = buckets_[id];
        // With 10 entries, 4 empty ones are left alone (8 < 10) and 5 trigger compaction.
        if (bucket.empty == 0 || bucket.empty * 2 < bucket.items.size())
            continue;
        CompactItems(bucket.items, id);
        bucket.empty = 0;
    }
    if (tailEmpty_ != 0 && tailEmpty_ * 2 >= tail_.size()) {
        CompactItems(tail_, kTail);
        tailEmpty_ = 0;
    }
}

void ComponentList::Clear() {
    for (Bucket& bucket : buckets_) {
        bucket.items.clear();
        bucket.empty = 0;
    }
    tail_.clear();
    tailEmpty_ = 0;
}

std::vector<Component*> ComponentList::Snapshot() const {
    std::vector<Component*> out;
    ForEach([&](Component& c) {
        out.push_back(&c);
        return true;
    });
    return out;
}

}  // namespace engine
