// The island view's pointer input: what a press on the map means (a tap selects a plant or
// chooses a build cell, a held press picks a plant up, a release drops it), and when the map
// does not listen at all.

#include "game/plants/PlantManager.h"

#include "engine/input/Input.h"
#include "engine/runtime/Time.h"
#include "game/core/GameManager.h"
#include "game/progression/LevelManager.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/MenuManager.h"
#include "game/upgrading/PlantUpgrading.h"
#include "game/world/ColliderHandler.h"

namespace game {

namespace {

GameManager& Hub() {
    return *GameManager::Instance();
}

}  // namespace

bool PlantManager::RaycastPlant() {
    return ColliderHandler::RaycastFromMouse(_hit, plantLayer);
}
bool PlantManager::RaycastGround() {
    return ColliderHandler::RaycastFromMouse(_hit, groundLayer);
}

bool PlantManager::IgnoreInput() const {
    if (Hub().IsButtonPressed())
        return true;
    if (LevelManager* levels = Hub().LevelManager(); levels && levels->IsBattle())
        return true;
    if (engine::PanZoom* pz = _panZoom.get()) {
        if (pz->IsPanning())
            return true;
        if (pz->PinchMagnitude() != 0.0f)
            return true;
    }
    return false;
}

// An upgrade screen may also be opened without a selection (the tutorial, tools); the map must
// not act behind it then either.
bool PlantManager::UpgradeScreenOpen() const {
    if (_plantUpgradingSelected)
        return true;
    MenuManager* menus = Hub().MenuManager();
    PlantUpgrading* screen = menus ? menus->plantUpgrading.get() : nullptr;
    return screen && screen->gameObject().activeInHierarchy();
}

void PlantManager::InputUpdate() {
    if (IgnoreInput())
        return;
    const float now = engine::Time::time();
    const bool upgrading = UpgradeScreenOpen();
    GameTutorialManager* tutorial = Hub().GameTutorialManager();
    const bool balloon = tutorial && tutorial->IsTutorialBalloon();

    if (engine::Input::GetMouseButtonDown(0)) {
        if ((RaycastPlant() || RaycastGround()) && !_plantSelected)
            _startTime = now;
    } else if (engine::Input::GetMouseButtonUp(0) && !balloon) {
        // Measured between the press's and the release's own times: a slow frame between
        // them does not turn a tap into nothing.
        const bool quick =
            _startTime != 0.0f && engine::Input::PressDuration() < static_cast<double>(clickDelay);
        if (_plantSelected) {
            PlantBuild();
        } else if (RaycastPlant()) {
            if (quick && !upgrading)
                PlantCameraSelected(_hit.collider->gameObject(), false);
        } else if (RaycastGround() && !upgrading && quick) {
            ChooseBuildCell();
        }
        _startTime = 0.0f;
    } else if (engine::Input::GetMouseButton(0) && !upgrading && RaycastPlant() &&
               !_plantSelected && _startTime != 0.0f &&
               engine::Input::PressDuration() >= static_cast<double>(holdTime)) {
        engine::GameObject& go = _hit.collider->gameObject();
        PlantPick(go.transform().position(), go);
    }
}

}  // namespace game
