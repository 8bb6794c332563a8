#pragma once
// Turns the pointer into interface and world events, once per frame. One per level; the
// pointer is the primary mouse button, on a touch screen the first finger.
//
// Each frame, early (before ordinary per-frame steps), at the pointer's position:
// - what is under the pointer: the topmost graphic of every enabled raycaster (higher canvas
//   sorting order first; on ties, the canvas made later), else, on press and release frames
//   only, the object of the nearest 3D collider on the ray from the main camera;
// - on press: pointer-down goes to the nearest IPointerDownHandler at or above that object,
//   which becomes the pressed object (with none, the nearest IPointerClickHandler does);
// - while held: once the pointer has moved pixelDragThreshold from where it pressed, the
//   nearest IDragHandler found at the press begins a drag (a pressed object other than it is
//   released, without a click), then hears every move;
// - on release: pointer-up goes to the pressed object wherever the pointer is; a click goes to
//   it when the nearest click handler under the pointer is the pressed object; then a drag
//   ends.

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Physics.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class EventSystem : public Component {
  public:
    // The event system enabled last in the current runtime's world, or nullptr.
    static EventSystem* current();

    float pixelDragThreshold = 10.0f;
    int physicsLayerMask = LayerMask::kDefaultRaycastLayers;  // for 3D colliders

    // True when a graphic that takes pointer hits is under the pointer now. On a touch screen
    // with no finger down there is no pointer.
    bool IsPointerOverGameObject() const;
    // The graphics under the pointer now, topmost first.
    std::vector<RaycastResult> RaycastPointer() const;
    // Appends the graphics of every enabled raycaster under eventData.position, topmost first.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;

    // The pointer as of this frame's dispatch.
    const PointerEventData& pointer() const { return pointer_; }
    // True from the frame a press lands on a graphic through the frame of its release: the
    // interface owns that press, so the world must not treat its release as a tap, even when
    // the graphic is gone by then (a popup that closes on the release).
    bool pressTakenByInterface() const { return pressLive_ && pressOnGraphic_; }

    int ExecutionOrder() const override { return -500; }
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

  private:
    bool PointerPresent() const;
    RaycastResult RaycastWorld(const glm::vec2& screenPoint) const;
    void Press();
    void Move();
    void Release();
    void EndPress();

    PointerEventData pointer_;
    bool pressLive_ = false;       // held, or released in this frame
    bool pressOnGraphic_ = false;  // the current or last press began on a graphic
};

}  // namespace engine
