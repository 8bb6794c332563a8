/*
 * Prints a readable summary of the finished run from the game state and the plant manager. The
 * totals come first, followed by a line for each placed plant. If there is no game manager or no
 * game state, it prints a single sentence instead and touches nothing else.
 */
#include "app/headless/Report.h"

#include <ostream>

#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/plants/Currency.h"
#include "game/plants/PlantManager.h"
#include "game/tutorial/GameTutorialManager.h"

namespace app {

void PrintReport(std::ostream& out, double seconds) {
    game::GameManager* hub = game::GameManager::Instance();
    if (hub == nullptr || !hub->HasGameState()) {
        out << "The game did not start.\n";
        return;
    }
    const game::GameState& s = hub->GameState();
    const game::PlantManager& plants = *hub->PlantManager();
    // Money appears twice, shortened by KiloFormat and as the stored value. UnlockMap counts from
    // zero, so a value of 0 prints as 1 island. The tutorial line gives the current stage's name
    // until the tutorial has been viewed.
    out << "Grove Isles ran " << seconds << " s of game time.\n"
        << "  money:   " << game::Currency::KiloFormat(s.Money) << " (" << s.Money << ")\n"
        << "  income:  " << plants.GetTotalMoneyPerSecond() << " per second\n"
        << "  level:   " << s.Level << " (" << s.Exp << " exp)\n"
        << "  islands: " << s.UnlockMap + 1 << " unlocked\n"
        << "  plants:  " << plants.GetPlants().size() << " placed\n"
        << "  tutorial: "
        << (s.TutorialViewed ? "done"
                             : game::GameTutorialManager::StatesString[static_cast<int>(
                                   hub->GameTutorialManager()->CurrentStage())])
        << "\n";
    for (const auto& p : plants.GetPlants())
        out << "    " << p->GetName() << " level " << p->Level() << " on island " << p->Map()
            << ", " << p->GetMoneyPerSecond() << "/s\n";
}

}  // namespace app
