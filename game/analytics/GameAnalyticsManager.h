#pragma once
// The one place the game reports what the player does. Events without parameters go to every
// backend (only the app-event one forwards them); events with parameters go straight to the
// analytics SDK. State values ("levelmain", "idmap", "idtheme", "money") are read from the
// hub's game state when the event is sent; without a loaded state such an event is lost.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/services/AnalyticsSdk.h"
#include "game/analytics/IGameAnalytics.h"

namespace game {

class GameAnalyticsManager : public engine::Component {
  public:
    // Authored; secrets, so they come from settings, never from the code.
    std::string attributionDevKey;
    std::string attributionAppID;

    // [AttributionAnalytics, AppEventAnalytics] once first enabled.
    std::vector<std::unique_ptr<IGameAnalytics>> gameAnalytics;

    // Makes both backends, in order, then Init()s them in order.
    void OnFirstEnable() override;
    void OnFrame() override;

    void LogEvent(std::string_view name);
    void LogEvent(std::string_view name, engine::AnalyticsParams parameters);
    void LogEvent(std::string_view name, std::string_view parameterName, int parameterValue);

    // "levelmain", "idmap", "idtheme"
    void GameLaunch();
    void GameStart();
    void GameBattleStart();
    void GameBattleWin();
    void GameBattleLose();
    void MainScreen();
    // "levelmain"
    void ShowBalloon();
    void MapZoomOut();
    void ClickLock();
    void ClickSetting();
    void ClickUserInfo();
    void ClickPlantInfo();
    // "idplant", "levelmain", "idmap", "idtheme"
    void PlantBuy(int idPlant);
    // "idplant", "levelplant", "levelmain", "idmap", "idtheme"
    void PlantSell(int idPlant, int levelPlant);
    void PlantUpgrade(int idPlant, int levelPlant);
    // "money", "levelmain", "idmap", "idtheme"
    void ClickShop();
    // "tap_count", "levelmain"
    void ClickPlant(int count);
    // "money"
    void ClickOffers();
    void ClickAutoTap();
    void ClickBalloon();
    // "money", "result"
    void BuyAutoTap(int result);
    void BuyRandom(int result);
    void BuyHappyTime(int result);
    void BuyBalloon(int result);
    // "seconds_away", "money", "result", "doubled" (1 or 0): the earnings while away are
    // collected; "result" is the amount granted and "money" already includes it.
    void CollectWelcomeBack(int secondsAway, int result, bool doubled);
};

}  // namespace game
