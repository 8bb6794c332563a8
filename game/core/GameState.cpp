/*
 * Keeps plant records in seven parallel lists, where one index must address the same plant in all
 * of them. AddPlant appends to the seven together, while UpdatePlant and RemovePlant first turn an
 * instance id into an index. Values are copied out of the live Plant at the moment of the call, so
 * a later move stays out of the record until UpdatePlant runs again. UpdatePlant also evens out
 * the list lengths before it writes by index.
 */
#include "game/core/GameState.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "game/plants/Plant.h"

namespace game {

// With duplicate ids the earliest record wins. LoadPlants gives the records it skips the id 0, so
// several can share that value.
int GameState::GetIndexByInstanceID(int instanceID) const {
    auto it = std::find(plantsInstanceID.begin(), plantsInstanceID.end(), instanceID);
    return it == plantsInstanceID.end() ? -1 : static_cast<int>(it - plantsInstanceID.begin());
}

namespace {
// The position is relative to the parent transform; a plant without an object yields the origin.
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
    if (DropIncompletePlantRecords().dropped > 0) {
        // Dropping records may have removed this one, so the index is stale and the search starts
        // over. The second pass finds equal lengths, so the recursion ends there, either rewriting
        // the record or adding it.
        UpdatePlant(plant, instanceID);
        return;
    }
    const auto i = static_cast<size_t>(index);
    // The id is rewritten too: when instanceID names a former object, later lookups must match the
    // new one.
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
    // A list that ends before i has nothing to erase, so unequal lengths do no harm here.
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
    // These values repeat the member initialisers of GameState; change both together, or a reset
    // game differs from a new one.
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

GameState::IncompleteRecords GameState::DropIncompletePlantRecords() {
    struct Length {
        const char* name;
        size_t size;
    };
    const Length lengths[] = {
        {"plantsPosition", plantsPosition.size()},
        {"plantsRotation", plantsRotation.size()},
        {"plantsMap", plantsMap.size()},
        {"plantsID", plantsID.size()},
        {"plantsInstanceID", plantsInstanceID.size()},
        {"plantsLevel", plantsLevel.size()},
        {"plantsLevelRange", plantsLevelRange.size()},
    };
    IncompleteRecords result;
    result.complete = lengths[0].size;
    result.shortest = lengths[0].name;
    size_t longest = 0;
    for (const Length& l : lengths) {
        longest = std::max(longest, l.size);
        if (l.size < result.complete) {
            result.complete = l.size;
            result.shortest = l.name;
        }
    }
    // With six lists of 5 and one of 4, longest is 5 and complete is 4, so one record is dropped.
    result.dropped = longest - result.complete;
    if (result.dropped == 0)
        return result;
    plantsPosition.resize(result.complete);
    plantsRotation.resize(result.complete);
    plantsMap.resize(result.complete);
    plantsID.resize(result.complete);
    plantsInstanceID.resize(result.complete);
    plantsLevel.resize(result.complete);
    plantsLevelRange.resize(result.complete);
    return result;
}

}  // namespace game
