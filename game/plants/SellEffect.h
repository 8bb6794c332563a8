#pragma once
// The farewell of a sold plant. A heap of coins: each made at once over the plant's place (and
// kept there on screen while the camera moves back), it bursts out to its place in the heap,
// hovers, then flies to the money counter and goes. The plant itself: a pop, then it shrinks
// away where it stood, with a puff there; then it is destroyed with its build grid. The effect's
// templates and anchors are the plant manager's authored fields, and it runs as its routines.

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/routines/Routine.h"
#include "engine/ui/RectTransform.h"
#include "game/plants/Plant.h"

namespace game {

class PlantManager;

class SellEffect {
  public:
    static constexpr float SellCoinWait = 0.6f;      // from the sale to the first coin's flight
    static constexpr float SellCoinSpacing = 0.05f;  // between the coins' flights
    static constexpr float SellCoinFlight = 0.5f;
    static constexpr float SellShrinkDelay = 0.3f;
    static constexpr float SellShrinkSeconds = 0.6f;

    explicit SellEffect(PlantManager& manager) : _manager(manager) {}
    SellEffect(const SellEffect&) = delete;
    SellEffect& operator=(const SellEffect&) = delete;

    // Starts the coins (as many as the plant's level rounded down to fives, plus five), the
    // shrink and the puff for the sold `plant`.
    void AddSellPlantEffect(glm::vec3 plantPosition, Plant& plant);
    // One coin over `worldAnchor`: it bursts out to `burst` canvas units from it, waits until
    // `delay`, then flies to `money` in `duration` seconds and goes.
    engine::Routine CreateThenLerpRectTransform(engine::TemplateRef go, glm::vec3 worldAnchor,
                                                glm::vec2 burst,
                                                engine::Ref<engine::RectTransform> money,
                                                float duration, float delay);
    // The sold plant's pop and shrink over `duration` seconds after `delay`, with the puff.
    engine::Routine LerpRectTransform(engine::Ref<engine::GameObject> go, float duration,
                                      float delay = 0.0f);

  private:
    PlantManager& _manager;
};

}  // namespace game
