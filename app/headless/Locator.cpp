/*
 * Turns object names, island coordinates and plant indices into screen points for the Driver to
 * press. FindScreenPoint tries interface elements first and world colliders after them, while the
 * ground and plant lookups project a world point through OnScreen. VisibleNames applies the same
 * hit test to list what could be named. Everything is read from the current runtime and main
 * camera at the time of the call, so a point can go stale once more frames run.
 */
#include "app/headless/Locator.h"

#include <algorithm>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/camera/VisiblePoint.h"
#include "engine/core/GameObject.h"
#include "engine/input/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/UI.h"
#include "game/core/GameManager.h"
#include "game/plants/PlantManager.h"
#include "game/progression/LevelManager.h"

namespace app {

namespace {

std::optional<glm::vec2> OnScreen(const glm::vec3& world, std::string& why,
                                  const std::string& what) {
    engine::Camera* cam = engine::Camera::main();
    if (cam == nullptr) {
        why = "no main camera to see " + what;
        return std::nullopt;
    }
    glm::vec3 s = cam->WorldToScreenPoint(world);
    // A z of 0 or less is not in front of the camera, though its x and y could still fall inside
    // the screen. The right and top edges are outside: on a screen 800 wide, x = 799.5 passes and
    // 800 does not.
    if (s.z <= 0.0f || s.x < 0.0f || s.y < 0.0f || s.x >= engine::Screen::width() ||
        s.y >= engine::Screen::height()) {
        why = "point off screen: " + what;
        return std::nullopt;
    }
    return glm::vec2(s.x, s.y);
}

// The graphic takes pointer hits now: on an enabled canvas, active, a raycast target and not
// under a canvas group that lets hits through.
bool TakesHits(const engine::Graphic& g) {
    engine::Canvas* canvas = g.canvas();
    return g.isActiveAndEnabled() && g.raycastTarget && canvas && canvas->isActiveAndEnabled() &&
           engine::CanvasGroup::BlocksRaycastsAt(g.gameObject());
}

// Needs a click or pointer-down handler as well as an enabled collider. FindScreenPoint asks only
// for the collider, so it can find objects that VisibleNames does not list.
bool IsWorldButton(const engine::GameObject& go) {
    auto* collider = go.GetComponent<engine::Collider>();
    return collider && collider->enabled() && go.activeInHierarchy() &&
           (engine::ui::HasEventHandler<engine::IPointerClickHandler>(go) ||
            engine::ui::HasEventHandler<engine::IPointerDownHandler>(go));
}

// How high the graphic lies at its own centre among every canvas's hits there: 0 is on top.
size_t DepthAtCentre(const engine::Graphic& g, glm::vec2 centre) {
    std::vector<engine::RaycastResult> hits;
    for (engine::GraphicRaycaster* raycaster : engine::GraphicRaycaster::Enabled()) {
        auto more = raycaster->Raycast(centre);
        hits.insert(hits.end(), more.begin(), more.end());
    }
    // Canvases with a higher sorting order come first; the stable sort keeps each raycaster's own
    // order among equals. Orders 0, 0, 5 become 5, 0, 0, so the graphic that was hit first ends at
    // depth 1.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const auto& a, const auto& b) { return a.sortingOrder > b.sortingOrder; });
    for (size_t i = 0; i < hits.size(); ++i)
        if (hits[i].graphic.get() == &g)
            return i;
    return hits.size();  // covered by a mask or off its canvas: below everything hit
}

// The graphic that takes hits for `go`: its own, else the first one below it (a popup whose
// backdrop is a child is still tapped by the popup's name).
const engine::Graphic* HitGraphic(engine::GameObject& go) {
    // An object's own graphic decides alone: if it takes no hits, the children are not searched.
    if (auto* g = go.GetComponent<engine::Graphic>())
        return TakesHits(*g) ? g : nullptr;
    std::vector<engine::Graphic*> below;
    go.GetComponentsInChildren(below);
    for (engine::Graphic* g : below)
        if (TakesHits(*g))
            return g;
    return nullptr;
}

std::optional<glm::vec2> FindInterfacePoint(const std::string& name) {
    std::optional<glm::vec2> best;
    size_t bestDepth = std::string::npos;
    engine::Runtime::Current().world().ForEachObject([&](engine::GameObject& go) {
        if (go.name() != name || !go.activeInHierarchy())
            return;
        const engine::Graphic* g = HitGraphic(go);
        if (g == nullptr)
            return;
        // The point is the centre of the graphic that takes the hit, which may be a child, not of
        // the named object itself.
        glm::vec2 centre = g->rectTransform()->ScreenRect().center();
        if (centre.x < 0 || centre.y < 0 || centre.x >= engine::Screen::width() ||
            centre.y >= engine::Screen::height())
            return;
        size_t depth = DepthAtCentre(*g, centre);
        // Depth only ranks objects that share the name: of two at depths 2 and 0 the second wins,
        // and on a tie the first visited stays. A covered one is still returned when it is the
        // sole match.
        if (!best || depth < bestDepth) {
            best = centre;
            bestDepth = depth;
        }
    });
    return best;
}

}  // namespace

std::optional<glm::vec2> FindScreenPoint(const std::string& name, std::string& why) {
    if (auto point = FindInterfacePoint(name))
        return point;
    engine::World& world = engine::Runtime::Current().world();
    std::optional<glm::vec2> found;
    world.ForEachObject([&](engine::GameObject& go) {
        // The walk goes on after a match, so this test turns the remaining visits into no-ops and
        // the first match stands.
        if (found || go.name() != name || !go.activeInHierarchy())
            return;
        auto* collider = go.GetComponent<engine::Collider>();
        if (collider == nullptr || !collider->enabled())
            return;
        // An off-screen object leaves `found` empty, so a later one of the same name can still
        // match. Its own reason is dropped for the general message below.
        std::string ignored;
        found = OnScreen(collider->bounds().center, ignored, name);
    });
    if (!found)
        why = "no such visible object '" + name + "'";
    return found;
}

// GameManager::Instance() must already exist. The point is not tested for being covered, so a tap
// there may land on something in front of the ground.
std::optional<glm::vec2> GroundScreenPoint(int map, float x, float z, std::string& why) {
    game::GameManager* hub = game::GameManager::Instance();
    const auto& islands = hub->LevelManager()->GetIslandBlocks();
    if (map < 0 || map >= static_cast<int>(islands.size()) || !islands[map] ||
        !islands[map]->activeInHierarchy()) {
        why = "no visible island " + std::to_string(map);
        return std::nullopt;
    }
    // The island's transform is applied here, so x and z stay relative to the island wherever it
    // stands.
    glm::vec3 world = islands[map]->transform().TransformPoint({x, 0.0f, z});
    return OnScreen(world, why, "island " + std::to_string(map) + " point");
}

std::optional<glm::vec2> PlantScreenPoint(int index, std::string& why) {
    game::PlantManager* manager = game::GameManager::Instance()->PlantManager();
    const auto& plants = manager->GetPlants();
    if (index < 0 || index >= static_cast<int>(plants.size()) || !plants[index]->GO()) {
        why = "no plant " + std::to_string(index) + " (" + std::to_string(plants.size()) +
              " registered)";
        return std::nullopt;
    }
    engine::GameObject& go = *plants[index]->GO();
    auto* collider = go.GetComponent<engine::Collider>();
    glm::vec3 centre = collider ? collider->bounds().center : go.transform().position();
    const std::string what = "plant " + std::to_string(index);
    // The centre itself has to be on screen, even if another part of the plant shows.
    std::optional<glm::vec2> point = OnScreen(centre, why, what);
    engine::Camera* cam = engine::Camera::main();
    // When the centre was refused, `why` is already set by OnScreen. A plant without a collider
    // has nothing to test for visibility, so its projected position is returned as it is.
    if (!point || collider == nullptr || cam == nullptr)
        return point;
    // The map's own test: the plant layer, nearest hit.
    if (auto visible = engine::VisibleScreenPoint(*cam, *collider, manager->plantLayer, *point))
        return visible;
    why = "no visible point of " + what;
    return std::nullopt;
}

// Each name appears once, in the order the walk first meets it. Positions are not checked, so an
// active element beyond the screen edge is listed too.
std::vector<std::string> VisibleNames() {
    std::vector<std::string> names;
    auto add = [&](const std::string& n) {
        if (std::find(names.begin(), names.end(), n) == names.end())
            names.push_back(n);
    };
    engine::Runtime::Current().world().ForEachObject([&](engine::GameObject& go) {
        if (!go.activeInHierarchy())
            return;
        // Looks only at the object's own graphic, so a popup hit through its child backdrop is
        // listed under the child's name, although FindScreenPoint also accepts the popup's.
        if (auto* g = go.GetComponent<engine::Graphic>(); g && TakesHits(*g))
            add(go.name());
        else if (IsWorldButton(go))
            add(go.name());
    });
    return names;
}

}  // namespace app
