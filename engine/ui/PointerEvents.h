#pragma once
// Pointer events: what a handler is told, the handler interfaces a component implements to
// hear them, and how the event system finds and calls handlers.
//
// A handler is called only while its component is enabled and its object active in the
// hierarchy; every call is guarded (an exception is logged and the next handler runs).

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Ref.h"

namespace engine {

class Graphic;

// One object under a screen point: an interface graphic, or a 3D collider's object.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;           // empty for a 3D hit
    int sortingOrder = 0;           // of the graphic's canvas
    int depth = 0;                  // draw order within its canvas: higher is on top
    float distance = 0.0f;          // 3D hits: from the camera
    glm::vec3 worldPosition{0.0f};  // 3D hits: the hit point
    glm::vec2 screenPosition{0.0f};

    bool isValid() const { return gameObject.alive(); }
};

struct PointerEventData {
    int pointerId = -1;  // -1: the mouse; on a touch screen the finger id
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};  // since the last frame
    glm::vec2 pressPosition{0.0f};
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // The object that took the press: the nearest pointer-down handler at or above what was
    // under the pointer, else the nearest click handler. Empty while not pressed.
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;  // what was under the pointer at the press
    Ref<GameObject> pointerDrag;      // the nearest drag handler at the press
    bool eligibleForClick = false;
    bool dragging = false;
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

// Sent to the pressed object when the pointer is released, wherever it is.
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

// Sent when the pointer is released over the object it pressed (and no drag took over).
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& eventData) = 0;
};

struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& eventData) = 0;
};

struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& eventData) = 0;
};

namespace ui {

// True when `object` has an enabled component implementing Handler and is active.
template <class Handler>
bool HasEventHandler(const GameObject& object) {
    if (!object.activeInHierarchy())
        return false;
    for (const auto& c : object.components())
        if (c->enabled() && ComponentCast<Handler>(c.get()) != nullptr)
            return true;
    return false;
}

// The nearest object from `start` up its parents with a Handler that may be called, or
// nullptr.
template <class Handler>
GameObject* FindEventHandler(GameObject* start) {
    for (Transform* t = start ? &start->transform() : nullptr; t != nullptr; t = t->parent())
        if (HasEventHandler<Handler>(t->gameObject()))
            return &t->gameObject();
    return nullptr;
}

// Calls `call(handler)` for every Handler on `target` that may be called, in component order;
// handlers that the calls disable or destroy are skipped. Returns whether any was called.
template <class Handler, class Call>
bool ExecuteEvent(GameObject& target, Call call) {
    std::vector<Ref<Component>> handlers;
    for (const auto& c : target.components())
        if (ComponentCast<Handler>(c.get()) != nullptr)
            handlers.emplace_back(c.get());
    bool any = false;
    for (const auto& ref : handlers) {
        Component* c = ref.get();
        if (c == nullptr || !c->isActiveAndEnabled())
            continue;
        any = true;
        Guarded("pointer event", [&] { call(*ComponentCast<Handler>(c)); });
    }
    return any;
}

}  // namespace ui

}  // namespace engine
