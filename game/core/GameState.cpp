#include "game/core/GameState.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "game/core/GameManager.h"
#include "game/feedback/GameHapticManager.h"
#include "game/feedback/GameSoundManager.h"
#include "game/plants/Plant.h"

namespace game {

void GameState::SetMusicSetting(bool on) {
    _musicSetting = on;
    GameManager::Instance()->GameSoundManager()->SetMusicEnabled(on);
}

void GameState::SetSoundSetting(bool on) {
    _soundSetting = on;
    GameManager::Instance()->GameSoundManager()->SetSfxEnabled(on);
}

void GameState::SetVibrationSetting(bool on) {
    _vibrationSetting = on;
    GameManager::Instance()->GameHapticManager()->SetEnabled(on);
}

int GameState::GetIndexByInstanceID(int instanceID) const {
    auto it = std::find(plantsInstanceID.begin(), plantsInstanceID.end(), instanceID);
    return it == plantsInstanceID.end() ? -1 : static_cast<int>(it - plantsInstanceID.begin());
}

namespace {
glm::vec3 LocalPosition(const Plant& plant) {
    return plant.GO() ? plant.GO()->transform().localPosition() : glm::vec3(0.0f);
}
glm::quat LocalRotation(const Plant& plant) {
    return plant.GO() ? plant.GO()->transform().localRotation() : glm::quat(1, 0, 0, 0);
}
}  // namespace

void GameState::AddPlant(const Plant& plant) {
    plantsInstanceID.push_back(plant.GetInstanceId());
    plantsPosition.push_back(LocalPosition(plant));
    plantsRotation.push_back(LocalRotation(plant));
    plantsMap.push_back(plant.Map());
    plantsID.push_back(plant.ID());
    plantsLevel.push_back(plant.Level());
    plantsLevelRange.push_back(plant.GetRangeIndex());
}

void GameState::UpdatePlant(const Plant& plant) {
    UpdatePlant(plant, plant.GetInstanceId());
}

void GameState::UpdatePlant(const Plant& plant, int instanceID) {
    const int index = GetIndexByInstanceID(instanceID);
    if (index < 0) {
        AddPlant(plant);
        return;
    }
    // A record found by instance id exists in every list once the lists are equal length.
    EqualizePlantLists();
    const auto i = static_cast<size_t>(index);
    plantsInstanceID[i] = plant.GetInstanceId();
    plantsPosition[i] = LocalPosition(plant);
    plantsRotation[i] = LocalRotation(plant);
    plantsMap[i] = plant.Map();
    plantsID[i] = plant.ID();
    plantsLevel[i] = plant.Level();
    plantsLevelRange[i] = plant.GetRangeIndex();
}

namespace {
template <class T>
void EraseAt(std::vector<T>& list, size_t i) {
    if (i < list.size())
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}
}  // namespace

void GameState::RemovePlant(int instanceID) {
    const int index = GetIndexByInstanceID(instanceID);
    if (index < 0)
        return;
    const auto i = static_cast<size_t>(index);
    EraseAt(plantsPosition, i);
    EraseAt(plantsRotation, i);
    EraseAt(plantsMap, i);
    EraseAt(plantsID, i);
    EraseAt(plantsInstanceID, i);
    EraseAt(plantsLevel, i);
    EraseAt(plantsLevelRange, i);
}

void GameState::Reset() {
    Money = 1000;
    Level = 1;
    Exp = 0;
    UnlockMap = 0;
    UnlockTheme = 0;
    TutorialViewed = false;
    BattleTutorialViewed = false;
    BattleTutorialInterstitialSkiped = false;
    plantsPosition.clear();
    plantsRotation.clear();
    plantsMap.clear();
    plantsID.clear();
    plantsInstanceID.clear();
    plantsLevel.clear();
    plantsLevelRange.clear();
}

size_t GameState::PlantRecordCount() const {
    return std::max({plantsPosition.size(), plantsRotation.size(), plantsMap.size(),
                     plantsID.size(), plantsInstanceID.size(), plantsLevel.size(),
                     plantsLevelRange.size()});
}

std::vector<size_t> GameState::EqualizePlantLists() {
    const size_t n = PlantRecordCount();
    const size_t complete =
        std::min({plantsPosition.size(), plantsRotation.size(), plantsMap.size(), plantsID.size(),
                  plantsInstanceID.size(), plantsLevel.size(), plantsLevelRange.size()});
    std::vector<size_t> incomplete;
    for (size_t i = complete; i < n; ++i)
        incomplete.push_back(i);
    if (incomplete.empty())
        return incomplete;
    plantsPosition.resize(n, glm::vec3(0.0f));
    plantsRotation.resize(n, glm::quat(1, 0, 0, 0));
    plantsMap.resize(n, 0);
    plantsID.resize(n, 0);
    // Instance id 0 belongs to no live object, so a padded record matches no plant.
    plantsInstanceID.resize(n, 0);
    plantsLevel.resize(n, 0);
    plantsLevelRange.resize(n, 0);
    return incomplete;
}

}  // namespace game
