/*
 * Runs the table loads one after another; a FatalError from one keeps later ones from starting.
 */
#include "game/data/DatabaseManager.h"

#include "game/data/PlantDatabase.h"
#include "game/data/UserLevel.h"

namespace game {

void DatabaseManager::Load() {
    PlantDatabase::LoadPlantDatabase();
    UserLevelDatabase::LoadUserLevelDatabase();
    OffersDatabase::LoadOffersDatabase();
}

}  // namespace game
