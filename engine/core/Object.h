#pragma once
// Base of every engine object: game objects, components and assets.

#include <cstdint>
#include <memory>

namespace engine {

class Object;

namespace detail {
// Shared between an object and every weak reference to it; cleared when the object dies.
struct Anchor {
    Object* object = nullptr;
};
}  // namespace detail

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique for the run and never 0, so 0 can stand for "no object".
    int32_t GetInstanceID() const { return instanceId_; }

    const std::shared_ptr<detail::Anchor>& anchor() const { return anchor_; }

  private:
    int32_t instanceId_;
    std::shared_ptr<detail::Anchor> anchor_;
};

}  // namespace engine
