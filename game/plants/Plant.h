#pragma once
// A placed plant: its kind, level and the level's figures, the world object that shows it,
// its island and its income clock.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "game/data/PlantInfo.h"
#include "game/data/PlantLevel.h"
#include "game/economy/Upgrade.h"
#include "game/plants/Purchaseable.h"

namespace game {

class GameManager;

class Plant : public Purchaseable {
  public:
    Plant(int id, engine::GameObject* go, int level, glm::vec3 cameraFocusPosition,
          PlantInfo plantInfo, PlantLevel plantLevel);

    int32_t ID() const { return _id; }
    const PlantLevel& CurrentPlantLevel() const { return _currentPlantLevel; }
    const PlantInfo& CurrentPlantInfo() const { return _currentPlantInfo; }
    engine::GameObject* GO() const { return _go.get(); }
    void SetGO(engine::GameObject* go) { _go = go; }
    int32_t Level() const { return _level; }
    // Also loads the new level's row; throws for a level the kind lacks (level unchanged).
    void SetLevel(int32_t level);
    int32_t Map() const { return _map; }
    void SetMap(int32_t map) { _map = map; }
    bool Ready() const { return _ready; }
    void SetReady(bool ready) { _ready = ready; }
    const glm::vec3& CameraFocusPosition() const { return _cameraFocusPosition; }
    float PercentMPS() const { return _percentMPS; }
    void SetPercentMPS(float v) { _percentMPS = v; }

    // Instance id of the current world object (0 once it is gone).
    int32_t GetInstanceId() const;
    int32_t GetRangeIndex() const { return _level / _currentPlantInfo.RangeLevel(); }
    int32_t GetLevelByRange(int range) const { return range * _currentPlantInfo.RangeLevel(); }
    // How far the level is into its range, in [0, 1).
    float GetOffsetPercent() const;
    // The level is the first of its range.
    bool NeedToLevelUp() const {
        return economy::StartsRange(_level, _currentPlantInfo.RangeLevel());
    }
    int32_t MaxLevel() const { return _currentPlantInfo.MaxLevel() - 1; }
    void AddPlantPrefabLevel(engine::TemplateRef prefab) {
        _plantsPrefab.push_back(std::move(prefab));
    }
    // Template of the current range; throws when the kind has none for it.
    engine::TemplateRef PrefabLevel() const;
    int32_t GetMoneyPerSecond() const { return _currentPlantLevel.M_s; }
    int32_t GetMoneyPerTap() const { return _currentPlantLevel.M_tap; }
    int32_t GetLevel() const { return _level; }
    float StartTime() const { return _startTime; }

    // What every plant's tick of one frame shares, looked up once for the frame.
    struct IncomeTick {
        float time = 0.0f;  // game time
        bool happyTime = false;
        GameManager* hub = nullptr;
    };
    static IncomeTick CurrentTick();

    // The income tick, once per frame: pays M_s (doubled in happy time) per whole second.
    void Update() { Update(CurrentTick()); }
    void Update(const IncomeTick& tick);

    int32_t GetId() const override { return _id; }
    std::string GetName() const override { return _currentPlantInfo.Name(); }
    std::string GetDescription() const override;
    float GetPrice() const override { return static_cast<float>(_currentPlantInfo.Price()); }
    int32_t GetQuantity() const override { return 1; }
    int32_t GetTheme() const override { return _currentPlantInfo.Theme(); }

  private:
    int32_t _id;
    PlantLevel _currentPlantLevel;
    // The tick's fields, next to M_s: one cache line of each plant per frame.
    bool _ready = false;
    float _startTime = 0.0f;  // 0: the clock has not started
    float _percentMPS = 0.0f;
    PlantInfo _currentPlantInfo;
    engine::Ref<engine::GameObject> _go;
    int32_t _level;
    int32_t _map = 0;
    std::vector<engine::TemplateRef> _plantsPrefab;
    glm::vec3 _cameraFocusPosition;
};

}  // namespace game
