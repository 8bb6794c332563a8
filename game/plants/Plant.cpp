/*
 * Keeps a plant's level and level row in step, picks the model for its range and pays its income
 * into the game state. CurrentTick gathers the time, the hub and the happy-time flag, and Update
 * works from those alone. A plant earns nothing until SetReady(true), and its first tick after
 * that only starts the clock.
 */
#include "game/plants/Plant.h"

#include "engine/core/Errors.h"
#include "engine/runtime/Time.h"
#include "game/ads/GameAdsManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/data/PlantDatabase.h"
#include "game/economy/Income.h"

namespace game {

// The level row is taken as given, so the caller must pass the one that belongs to this id and
// level.
Plant::Plant(int id, engine::GameObject* go, int level, glm::vec3 cameraFocusPosition,
             PlantInfo plantInfo, PlantLevel plantLevel)
    : _id(id),
      _currentPlantLevel(plantLevel),
      _currentPlantInfo(std::move(plantInfo)),
      _go(go),
      _level(level),
      _cameraFocusPosition(cameraFocusPosition) {}

void Plant::SetLevel(int32_t level) {
    // The lookup can throw, so it comes before both assignments: level and row change together or
    // not at all.
    PlantLevel row = PlantDatabase::GetPlantLevelInfo(_id, level);
    _level = level;
    _currentPlantLevel = row;
}

int32_t Plant::GetInstanceId() const {
    engine::GameObject* go = _go.get();
    return go ? go->GetInstanceID() : 0;
}

float Plant::GetOffsetPercent() const {
    const int32_t range = _currentPlantInfo.RangeLevel();
    // Level 7 with ranges of 5 gives 2 / 5 = 0.4. The range length must not be 0.
    return static_cast<float>(_level % range) / static_cast<float>(range);
}

engine::TemplateRef Plant::PrefabLevel() const {
    const int32_t range = GetRangeIndex();
    // The range is a position in the template list, so templates must be added in range order. The
    // negative test comes first because the cast would turn a negative range into a huge index.
    if (range < 0 || static_cast<size_t>(range) >= _plantsPrefab.size() || !_plantsPrefab[range])
        throw engine::EngineError("Plant " + std::to_string(_id) + " has no model for range " +
                                  std::to_string(range));
    return _plantsPrefab[static_cast<size_t>(range)];
}

std::string Plant::GetDescription() const {
    return "Plant: {\n\t instanceID: " + std::to_string(GetInstanceId()) +
           "\n\t name: " + _currentPlantInfo.Name() +
           "\n\t price: " + std::to_string(_currentPlantInfo.Price()) + "}";
}

Plant::IncomeTick Plant::CurrentTick() {
    IncomeTick tick;
    tick.time = engine::Time::time();
    tick.hub = GameManager::Instance();
    tick.happyTime =
        tick.hub && tick.hub->GameAdsManager() && tick.hub->GameAdsManager()->IsHappyTime();
    return tick;
}

void Plant::Update(const IncomeTick& tick) {
    if (!_ready)
        return;
    if (_startTime == 0.0f) {
        _startTime = tick.time;
        return;
    }
    // Seconds since the clock's last start point, so 10.4 against 10.0 gives 0.4. It is set before
    // any payment, so it can reach 1 or more in a frame that pays.
    _percentMPS = tick.time - _startTime;
    if (!(tick.time - _startTime >= 1.0f))
        return;  // most frames: no whole second yet
    const int64_t perSecond = economy::IncomePerSecond(_currentPlantLevel.M_s, tick.happyTime);
    if (tick.hub) {
        GameState& state = tick.hub->GameState();
        state.Money = economy::PayWholeSeconds(_startTime, tick.time, perSecond, state.Money);
    } else {
        // The returned sum is dropped; without the call, seconds spent without a hub would pile up
        // and be paid at once later.
        economy::PayWholeSeconds(_startTime, tick.time, perSecond, 0);  // the clock goes on
    }
}

}  // namespace game
