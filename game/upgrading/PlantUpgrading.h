#pragma once
// The upgrade screen of one plant: taps earn money, the upgrade button levels the plant up.

#include "game/ui/Menu.h"

namespace game {

class Plant;

class PlantUpgrading : public Menu {
public:
    // Shows `plant`'s figures; called each time the screen opens for a plant.
    virtual void ReloadUI(Plant& plant) { _plant = &plant; }
    Plant* CurrentPlant() const { return _plant; }

protected:
    Plant* _plant = nullptr;
};

}  // namespace game
