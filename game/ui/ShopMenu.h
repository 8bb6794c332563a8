#pragma once
// The shop: a snapping carousel of the plant kinds with their previews, the current kind's name
// and price, and a buy button that plants it on the tile the player tapped.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/routines/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/plants/PlantSO.h"
#include "game/ui/Menu.h"

namespace engine {
class HorizontalSnapScroll;
}

namespace game {

class ShopMenu : public Menu {
  public:
    // Authored with the layout. The item template holds a model preview.
    engine::TemplateRef layoutPlantPrefab;
    engine::Ref<engine::Text> Price;
    engine::Ref<engine::Text> TreeName;
    engine::Ref<engine::Button> Purchase;
    engine::Ref<engine::Button> previous;
    engine::Ref<engine::Button> next;
    // Beside the price, so the player can compare kinds: the income per second at level 0
    // and the time that income takes to pay the price back; `stats` holds both.
    engine::Ref<engine::Text> Income;
    engine::Ref<engine::Text> Payback;
    engine::Ref<engine::GameObject> stats;
    // Shown while the shop only browses (opened from the main menu, not from a tapped tile):
    // it tells the player how to buy, since the price button is off then.
    engine::Ref<engine::GameObject> browseHint;

    // Builds one carousel item per catalogue entry.
    void Init() override;
    // Hands the items still missing to the carousel, one per frame.
    void OnEnable() override;
    void OnDisable() override { _routineRunning = false; }
    void OnFrame() override;
    void MoveOnscreen() override;
    void MoveOffscreen() override;
    void OnBack() override;

    void UpdatePurchaseInfo();
    // Whole seconds `income` per second takes to earn `price`, rounded up; -1 without income.
    static int64_t PaybackSeconds(int32_t price, int32_t income);
    // "+10/s" and "50s" as the shop shows them ("-" for a kind that earns nothing).
    static std::string IncomeLabel(int32_t income);
    static std::string PaybackLabel(int32_t price, int32_t income);
    // Locks the carousel in the tutorial's first purchase.
    void UpdateScrollLock();
    // Previous and next at the ends, and the live preview of the current item.
    void UpdateButton();
    // Enables or disables the buy button (and its image) outright.
    void CanPurchase(bool value);
    // Buys the current item for the pending build tile.
    void OnPurchase();
    void SpawnPlant(const PlantSORef& plantSO);
    void NextClicked();
    void PreviousClicked();

    bool Initialized() const { return _initialized; }
    const std::vector<engine::Ref<engine::GameObject>>& PlantsElement() const {
        return _plantsElement;
    }
    engine::HorizontalSnapScroll* Carousel() const;
    // The catalogue entry the carousel shows, or nullptr with an empty catalogue.
    PlantSORef CurrentEntry() const;

  private:
    engine::Routine PlantInstantiateOverTime();

    bool _initialized = false;
    bool _canPurchase = true;
    bool _routineRunning = false;
    size_t _handedOver = 0;  // items already in the carousel
    std::vector<engine::Ref<engine::GameObject>> _plantsElement;
};

}  // namespace game
