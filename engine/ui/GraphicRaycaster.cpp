/*
 * Finds the graphics of a canvas that lie under a point by walking its object tree. Raycast checks
 * the canvas, lets Walk append hits in draw order, bottom first, then reverses just the part it
 * added. A static registry, filled by OnEnable and emptied by OnDisable, lets Enabled list the
 * raycasters without searching the world.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <algorithm>

#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Shared by all worlds, which is why Enabled() compares each entry's world with the current one.
std::vector<Ref<GraphicRaycaster>>& Registry() {
    static std::vector<Ref<GraphicRaycaster>> registry;
    return registry;
}

struct Walk {
    glm::vec2 point;
    int sortingOrder;
    int depth = 0;
    std::vector<RaycastResult>* out;

    // Depth first, so the results come out in draw order (bottom first).
    void Visit(GameObject& object) {
        // The object's own flag is enough: Raycast has checked that the canvas is active, and an
        // inactive parent ends the walk before its children.
        if (!object.activeSelf())
            return;
        const auto& components = object.components();
        const RectTransform* rect = nullptr;
        for (const auto& c : components) {
            if (const auto* g = ComponentCast<CanvasGroup>(c.get())) {
                // Leaves the whole subtree out, whatever the groups further down say.
                if (g->enabled() && !g->blocksRaycasts)
                    return;
            } else if (!rect) {
                rect = ComponentCast<RectTransform>(c.get());
            }
        }
        int inside = -1;  // the point in the object's rectangle: not yet known
        auto contains = [&] {
            // Worked out at most once per object, and only if a mask or a raycast target asks. An
            // object without a rect transform contains no point.
            if (inside < 0)
                inside = rect != nullptr && ui::RectangleContainsScreenPoint(*rect, point) ? 1 : 0;
            return inside == 1;
        };
        for (const auto& c : components) {
            const auto* m = ComponentCast<RectMask2D>(c.get());
            if (m == nullptr || !m->enabled())
                continue;
            // Outside the mask neither this object's graphics nor its children can be hit, so the
            // branch ends here.
            if (!contains())
                return;
        }
        for (const auto& c : components) {
            auto* g = ComponentCast<Graphic>(c.get());
            if (g == nullptr || !g->enabled())
                continue;
            // Counted before the hit tests, so depth is a place in the draw order, not among the
            // hits: if the second of three graphics is no raycast target, the others get 1 and 3.
            ++depth;
            if (!g->raycastTarget || !contains())
                continue;
            RaycastResult r;
            r.gameObject = &object;
            r.graphic = g;
            r.sortingOrder = sortingOrder;
            r.depth = depth;
            r.screenPosition = point;
            out->push_back(std::move(r));
        }
        const Transform& t = object.transform();
        for (size_t i = 0; i < t.childCount(); ++i)
            Visit(t.GetChild(i).gameObject());
    }
};

}  // namespace

Canvas* GraphicRaycaster::canvas() const {
    return gameObject().GetComponent<Canvas>();
}

std::vector<RaycastResult> GraphicRaycaster::Raycast(const glm::vec2& screenPoint) const {
    std::vector<RaycastResult> results;
    PointerEventData data;
    data.position = screenPoint;
    Raycast(data, results);
    return results;
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData,
                               std::vector<RaycastResult>& results) const {
    const Canvas* c = canvas();
    if (c == nullptr || !c->isActiveAndEnabled())
        return;
    // The caller's list may already hold hits of other canvases. With two entries there and A, B,
    // C added, only the tail turns into C, B, A.
    const size_t first = results.size();
    Walk walk{eventData.position, c->sortingOrder, 0, &results};
    walk.Visit(gameObject());
    std::reverse(results.begin() + static_cast<std::ptrdiff_t>(first), results.end());
}

std::vector<GraphicRaycaster*> GraphicRaycaster::Enabled() {
    std::vector<GraphicRaycaster*> out;
    Runtime* rt = Runtime::TryCurrent();
    if (rt == nullptr)
        return out;
    auto& registry = Registry();
    // Dead entries must go first, as the loop below dereferences each one.
    std::erase_if(registry, [](const Ref<GraphicRaycaster>& r) { return !r.alive(); });
    for (const auto& r : registry)
        if (&r->gameObject().world() == &rt->world() && r->isActiveAndEnabled())
            out.push_back(r.get());
    return out;
}

void GraphicRaycaster::OnEnable() {
    Registry().emplace_back(this);
}

void GraphicRaycaster::OnDisable() {
    std::erase_if(Registry(), [this](const Ref<GraphicRaycaster>& r) { return r.get() == this; });
}

}  // namespace engine
