#pragma once
// Weak reference to an engine object: reads as empty once the object is destroyed.

#include <memory>

#include "engine/core/Object.h"

namespace engine {

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object) {
        if (object != nullptr)
            anchor_ = static_cast<const Object*>(object)->anchor();
    }
    Ref(T& object) : Ref(&object) {}
    template <class U>
    Ref(const Ref<U>& other) : ptr_(other.ptr_), anchor_(other.anchor_) {}

    // The object, or nullptr when none was given or it has been destroyed.
    T* get() const { return anchor_ && anchor_->object != nullptr ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    void reset() {
        ptr_ = nullptr;
        anchor_.reset();
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

  private:
    template <class U>
    friend class Ref;
    T* ptr_ = nullptr;
    std::shared_ptr<detail::Anchor> anchor_;
};

}  // namespace engine
