/*
 * Follows one pointer from frame to frame and turns its state into handler calls. OnFrame
 * refreshes pointer_, finds what lies under it, then runs Press, Move and Release in that order,
 * so a press and release within one frame still make a complete click. Press records the targets
 * that Move and Release use later, and EndPress clears them. The event systems share a static
 * registry ordered by when they were enabled, from which current() picks. Handlers get a copy of
 * pointer_, because they may change this component while they run.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"

namespace engine {

namespace {

// Enabled event systems of all worlds, oldest first. The references are weak in effect: an entry
// can outlive its component, so readers check alive() before using it.
std::vector<Ref<EventSystem>>& Registry() {
    static std::vector<Ref<EventSystem>> registry;
    return registry;
}

InputSystem& In() {
    return Runtime::Current().GetService<InputSystem>();
}

// Resolves the reference at the moment of sending, so a target that is empty or already destroyed
// is skipped.
template <class Handler, class Call>
void Send(const Ref<GameObject>& target, Call call) {
    if (GameObject* go = target.get())
        ui::ExecuteEvent<Handler>(*go, call);
}

}  // namespace

EventSystem* EventSystem::current() {
    Runtime* rt = Runtime::TryCurrent();
    if (rt == nullptr)
        return nullptr;
    auto& registry = Registry();
    // Searched from the back, where OnEnable appends, so the latest one enabled wins. When it is
    // disabled, the one enabled before it in the same world takes over.
    for (auto it = registry.rbegin(); it != registry.rend(); ++it)
        if (it->alive() && &(*it)->gameObject().world() == &rt->world())
            return it->get();
    return nullptr;
}

void EventSystem::OnEnable() {
    auto& registry = Registry();
    std::erase_if(registry, [](const Ref<EventSystem>& r) { return !r.alive(); });
    registry.emplace_back(this);
}

void EventSystem::OnDisable() {
    std::erase_if(Registry(), [this](const Ref<EventSystem>& r) { return r.get() == this; });
    // Forgets the press without sending pointer-up or end-drag, so that enabling this component
    // again does not resume an old drag.
    EndPress();
}

bool EventSystem::PointerPresent() const {
    const InputSystem& in = In();
    return !in.touchSupported() || in.touchCount() > 0;
}

void EventSystem::RaycastAll(const PointerEventData& eventData,
                             std::vector<RaycastResult>& results) const {
    std::vector<GraphicRaycaster*> raycasters = GraphicRaycaster::Enabled();
    // Higher sorting order first; on ties the canvas made later is on top.
    std::stable_sort(raycasters.begin(), raycasters.end(),
                     [](const GraphicRaycaster* a, const GraphicRaycaster* b) {
                         // Sorting order decides first, then the higher instance id. For example,
                         // canvases with order 0 and id 20, order 5 and id 10, order 0 and id 30
                         // are searched as ids 10, 30, 20. A raycaster without a canvas counts as
                         // order 0 and adds no hits.
                         const Canvas* ca = a->canvas();
                         const Canvas* cb = b->canvas();
                         int oa = ca ? ca->sortingOrder : 0, ob = cb ? cb->sortingOrder : 0;
                         if (oa != ob)
                             return oa > ob;
                         return a->gameObject().GetInstanceID() > b->gameObject().GetInstanceID();
                     });
    // Each raycaster appends its own hits topmost first, so going through the canvases from top to
    // bottom keeps the whole list in that order.
    for (const GraphicRaycaster* r : raycasters)
        r->Raycast(eventData, results);
}

std::vector<RaycastResult> EventSystem::RaycastPointer() const {
    std::vector<RaycastResult> results;
    if (!PointerPresent())
        return results;
    PointerEventData data;
    data.position = glm::vec2(In().mousePosition());
    RaycastAll(data, results);
    return results;
}

bool EventSystem::IsPointerOverGameObject() const {
    return !RaycastPointer().empty();
}

RaycastResult EventSystem::RaycastWorld(const glm::vec2& screenPoint) const {
    RaycastResult result;
    const Camera* camera = Camera::main();
    if (camera == nullptr)
        return result;
    RaycastHit hit;
    if (!Physics::Raycast(camera->ScreenPointToRay({screenPoint, 0.0f}), hit, 1e30f,
                          physicsLayerMask) ||
        hit.collider == nullptr)
        return result;
    // The graphic reference stays empty, which is how Press tells a hit in the world from one on
    // the interface.
    result.gameObject = &hit.collider->gameObject();
    result.distance = hit.distance;
    result.worldPosition = hit.point;
    result.screenPosition = screenPoint;
    return result;
}

void EventSystem::OnFrame() {
    const InputSystem& in = In();
    const bool present = PointerPresent();
    const bool down = in.GetMouseButtonDown(), up = in.GetMouseButtonUp();
    const glm::vec2 position(in.mousePosition());

    pointer_.pointerId = in.touchSupported() && in.touchCount() > 0 ? in.GetTouch(0).fingerId : -1;
    // Must come before the position is overwritten, as it needs last frame's value.
    pointer_.delta = position - pointer_.position;
    pointer_.position = position;
    pointer_.pointerCurrentRaycast = RaycastResult{};
    if (present) {
        std::vector<RaycastResult> hits;
        RaycastAll(pointer_, hits);
        if (!hits.empty())
            pointer_.pointerCurrentRaycast = hits.front();
        else if (down || up)
            pointer_.pointerCurrentRaycast = RaycastWorld(position);
    }

    // Set before the handlers run, so they can already ask pressTakenByInterface(). Counting up
    // keeps it true through the release frame, when the button itself may no longer read as held.
    pressLive_ = in.GetMouseButton() || down || up;
    if (down)
        Press();
    if (in.GetMouseButton() && !down)
        Move();
    if (up)
        Release();
}

void EventSystem::Press() {
    // Drops whatever an earlier press left behind, so its targets cannot receive this press's
    // events.
    EndPress();
    // The pointer may have jumped here from where it last was, as a new finger does; that jump is
    // not movement of this press.
    pointer_.delta = glm::vec2(0.0f);
    pointer_.pressPosition = pointer_.position;
    pointer_.pointerPressRaycast = pointer_.pointerCurrentRaycast;
    pressOnGraphic_ = pointer_.pointerPressRaycast.graphic.alive();
    pointer_.eligibleForClick = true;
    GameObject* over = pointer_.pointerCurrentRaycast.gameObject.get();
    if (over == nullptr)
        return;
    pointer_.rawPointerPress = over;
    // Looked up separately from the pressed object, so a button inside a scrolling list can take
    // the press while the list takes the drag.
    pointer_.pointerDrag = ui::FindEventHandler<IDragHandler>(over);
    if (GameObject* target = ui::FindEventHandler<IPointerDownHandler>(over)) {
        pointer_.pointerPress = target;
        // Copied after pointerPress is set, so the handler sees itself as the pressed object. The
        // copy also stays intact if the handler disables this event system, which runs EndPress on
        // pointer_.
        const PointerEventData data = pointer_;
        ui::ExecuteEvent<IPointerDownHandler>(
            *target, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    } else {
        pointer_.pointerPress = ui::FindEventHandler<IPointerClickHandler>(over);
    }
}

void EventSystem::Move() {
    // The distance is measured from the press position, not summed over frames. With the default
    // threshold of 10, a press at (100, 100) becomes a drag at (106, 108), exactly 10 away.
    if (!pointer_.dragging && pointer_.pointerDrag.alive() &&
        glm::length(pointer_.position - pointer_.pressPosition) >= pixelDragThreshold) {
        pointer_.dragging = true;
        const PointerEventData data = pointer_;
        Send<IBeginDragHandler>(pointer_.pointerDrag,
                                [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        // When one object handles both, it stays pressed, so releasing over it still sends a click
        // after the drag.
        if (!(pointer_.pointerPress == pointer_.pointerDrag)) {
            // The drag takes over: the pressed object is released without a click.
            Send<IPointerUpHandler>(pointer_.pointerPress,
                                    [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            pointer_.pointerPress.reset();
            pointer_.rawPointerPress.reset();
            pointer_.eligibleForClick = false;
        }
    }
    // Also reached on the frame the drag begins, so the begin-drag call is followed at once by the
    // first drag call.
    if (pointer_.dragging && pointer_.delta != glm::vec2(0.0f)) {
        const PointerEventData data = pointer_;
        Send<IDragHandler>(pointer_.pointerDrag, [&](IDragHandler& h) { h.OnDrag(data); });
    }
}

void EventSystem::Release() {
    // All three events below read this copy, so a pointer-up handler that ends the press cannot
    // suppress the click or the end of the drag.
    const PointerEventData data = pointer_;
    Send<IPointerUpHandler>(data.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // Resolved after pointer-up has been sent, since that handler may have destroyed the object.
    GameObject* over = data.pointerCurrentRaycast.gameObject.get();
    GameObject* clickTarget = over ? ui::FindEventHandler<IPointerClickHandler>(over) : nullptr;
    // The null test matters: with nothing pressed and no click handler under the pointer, both
    // sides would be null and compare equal.
    if (data.eligibleForClick && clickTarget != nullptr && clickTarget == data.pointerPress.get())
        Send<IPointerClickHandler>(data.pointerPress,
                                   [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    if (data.dragging)
        Send<IEndDragHandler>(data.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    EndPress();
}

// Clears the targets and flags but leaves the press position, the press raycast and
// pressOnGraphic_, so pressTakenByInterface() still answers for the rest of the release frame.
void EventSystem::EndPress() {
    pointer_.pointerPress.reset();
    pointer_.rawPointerPress.reset();
    pointer_.pointerDrag.reset();
    pointer_.eligibleForClick = false;
    pointer_.dragging = false;
}

}  // namespace engine
