#pragma once
// dynamic_cast from a component to any class it may also be, remembered per class of
// component. Every object of one class has the same layout (the engine uses no virtual bases),
// so the first cast of a class answers for all its objects, offset included; a plain
// dynamic_cast compares type names for each base it tries, and component lookups run for every
// component of many objects each frame.

#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

namespace detail {

// A number for each component class added, from 1; 0 is a component of unknown class.
uint32_t NextComponentClass();

template <class T>
uint32_t ComponentClassOf() {
    static const uint32_t id = NextComponentClass();
    return id;
}

constexpr int32_t kCastUnknown = std::numeric_limits<int32_t>::min();
constexpr int32_t kCastFails = kCastUnknown + 1;

// For each component class, the byte offset from its Component part to its T part.
template <class T>
std::vector<int32_t>& CastOffsets() {
    static std::vector<int32_t> offsets;
    return offsets;
}

}  // namespace detail

// dynamic_cast<T*>(c); remembered for components made by GameObject::AddComponent.
template <class T>
T* ComponentCast(Component* c) {
    using Plain = std::remove_const_t<T>;
    if (c == nullptr)
        return nullptr;
    const uint32_t cls = c->componentClass_;
    if (cls == 0)
        return dynamic_cast<Plain*>(c);
    std::vector<int32_t>& offsets = detail::CastOffsets<Plain>();
    if (cls >= offsets.size())
        offsets.resize(cls + 1, detail::kCastUnknown);
    int32_t& offset = offsets[cls];
    if (offset == detail::kCastUnknown) {
        Plain* t = dynamic_cast<Plain*>(c);
        offset =
            t == nullptr
                ? detail::kCastFails
                : static_cast<int32_t>(reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c));
        return t;
    }
    if (offset == detail::kCastFails)
        return nullptr;
    return reinterpret_cast<Plain*>(reinterpret_cast<char*>(c) + offset);
}

template <class T>
const T* ComponentCast(const Component* c) {
    return ComponentCast<T>(const_cast<Component*>(c));
}

}  // namespace engine
