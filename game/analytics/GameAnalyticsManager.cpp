/*
 * Builds the analytics backends and turns game actions into named events. A plain name goes
 * through the list of backends, while an event with parameters skips that list and goes to the SDK
 * service. The named methods share one helper, which reads the current game state, assembles the
 * parameters in a fixed order and sends them. Those methods therefore need a loaded state but not
 * the backends.
 */
#include "game/analytics/GameAnalyticsManager.h"

#include <initializer_list>

#include "engine/runtime/Runtime.h"
#include "game/analytics/AppEventAnalytics.h"
#include "game/analytics/AttributionAnalytics.h"
#include "game/analytics/StringConstants.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"

namespace game {

namespace SC = StringConstants;

namespace {

engine::AnalyticsSdk& Sdk() {
    return engine::Runtime::Current().GetService<engine::AnalyticsSdk>();
}

// Null when there is no hub or the hub has no state yet. Checking HasGameState() first matters,
// because GameState() throws when nothing is loaded.
const GameState* CurrentState() {
    GameManager* hub = GameManager::Instance();
    return hub != nullptr && hub->HasGameState() ? &hub->GameState() : nullptr;
}

// The state-derived parameters an event carries, in the order they are sent.
enum class Field { LevelMain, IdMap, IdTheme, Money };

engine::AnalyticsParams::value_type Param(const GameState& s, Field f) {
    switch (f) {
        case Field::LevelMain:
            return {SC::AnalyticsParamLevelMain, s.Level};
        case Field::IdMap:
            return {SC::AnalyticsParamIdMap, s.UnlockMap};
        case Field::IdTheme:
            return {SC::AnalyticsParamIdTheme, s.UnlockTheme};
        case Field::Money:
            return {SC::AnalyticsParamMoney, s.Money};
    }
    // Reached by none of the listed fields. A new Field needs its own case above, or it would be
    // sent as an empty parameter.
    return {};
}

// `leading` come first, then the state fields; trailing `result` last when given.
void Send(std::string_view name, engine::AnalyticsParams leading,
          std::initializer_list<Field> fields, engine::AnalyticsParams trailing = {}) {
    // Without a state the whole event is dropped, including the leading and trailing values that
    // do not depend on it.
    const GameState* state = CurrentState();
    if (state == nullptr)
        return;
    // Order is leading, state fields, trailing. ClickPlant(3) at level 7 sends tap_count 3 and
    // then levelmain 7.
    engine::AnalyticsParams params = std::move(leading);
    for (Field f : fields)
        params.push_back(Param(*state, f));
    for (auto& p : trailing)
        params.push_back(std::move(p));
    Sdk().LogEvent(name, std::move(params));
}

// The common set of state fields. As a constant at namespace scope its backing array lasts for the
// whole program, so it can be passed to Send() at any time.
constexpr std::initializer_list<Field> Where = {Field::LevelMain, Field::IdMap, Field::IdTheme};

}  // namespace

// The key and app id must be filled in before this runs, since the attribution backend passes them
// to its SDK on construction. Clearing the list first keeps it at one pair of backends, and both
// exist before either is initialised.
void GameAnalyticsManager::OnFirstEnable() {
    gameAnalytics.clear();
    gameAnalytics.push_back(
        std::make_unique<AttributionAnalytics>(attributionDevKey, attributionAppID));
    gameAnalytics.push_back(std::make_unique<AppEventAnalytics>());
    for (auto& backend : gameAnalytics)
        backend->Init();
}

// Drives the engagement timer of the app-event backend; the attribution backend does nothing per
// frame.
void GameAnalyticsManager::OnFrame() {
    for (auto& backend : gameAnalytics)
        backend->Update();
}

// Before OnFirstEnable() the list is empty and the event goes nowhere.
void GameAnalyticsManager::LogEvent(std::string_view name) {
    for (auto& backend : gameAnalytics)
        backend->LogEvent(name);
}

// Goes to the SDK directly because the backend interface has no method for parameters.
void GameAnalyticsManager::LogEvent(std::string_view name, engine::AnalyticsParams parameters) {
    Sdk().LogEvent(name, std::move(parameters));
}

void GameAnalyticsManager::LogEvent(std::string_view name, std::string_view parameterName,
                                    int parameterValue) {
    Sdk().LogEvent(name, parameterName, parameterValue);
}

// The hub calls this after loading the game state; called earlier, the event would be dropped by
// Send().
void GameAnalyticsManager::GameLaunch() {
    Send(SC::AnalyticsEventGameLaunch, {}, Where);
}
void GameAnalyticsManager::GameStart() {
    Send(SC::AnalyticsEventGameStart, {}, Where);
}
void GameAnalyticsManager::GameBattleStart() {
    Send(SC::AnalyticsEventGameBattleStart, {}, Where);
}
void GameAnalyticsManager::GameBattleWin() {
    Send(SC::AnalyticsEventGameBattleWin, {}, Where);
}
void GameAnalyticsManager::GameBattleLose() {
    Send(SC::AnalyticsEventGameBattleLose, {}, Where);
}
void GameAnalyticsManager::MainScreen() {
    Send(SC::AnalyticsEventMainScreen, {}, Where);
}

void GameAnalyticsManager::ShowBalloon() {
    Send(SC::AnalyticsEventShowBalloon, {}, {Field::LevelMain});
}
void GameAnalyticsManager::MapZoomOut() {
    Send(SC::AnalyticsEventMapZoomOut, {}, {Field::LevelMain});
}
void GameAnalyticsManager::ClickLock() {
    Send(SC::AnalyticsEventClickLock, {}, {Field::LevelMain});
}
void GameAnalyticsManager::ClickSetting() {
    Send(SC::AnalyticsEventClickSetting, {}, {Field::LevelMain});
}
void GameAnalyticsManager::ClickUserInfo() {
    Send(SC::AnalyticsEventClickUserInfo, {}, {Field::LevelMain});
}
void GameAnalyticsManager::ClickPlantInfo() {
    Send(SC::AnalyticsEventClickPlantInfo, {}, {Field::LevelMain});
}

// The plant's id comes from the caller and goes ahead of the state fields, here and in the two
// methods below.
void GameAnalyticsManager::PlantBuy(int idPlant) {
    Send(SC::AnalyticsEventPlantBuy, {{SC::AnalyticsParamIdPlant, idPlant}}, Where);
}

void GameAnalyticsManager::PlantSell(int idPlant, int levelPlant) {
    Send(SC::AnalyticsEventPlantSell,
         {{SC::AnalyticsParamIdPlant, idPlant}, {SC::AnalyticsParamLevelPlant, levelPlant}}, Where);
}

void GameAnalyticsManager::PlantUpgrade(int idPlant, int levelPlant) {
    Send(SC::AnalyticsEventPlantUpgrade,
         {{SC::AnalyticsParamIdPlant, idPlant}, {SC::AnalyticsParamLevelPlant, levelPlant}}, Where);
}

// Spells its fields out instead of using Where because money has to come first.
void GameAnalyticsManager::ClickShop() {
    Send(SC::AnalyticsEventClickShop, {},
         {Field::Money, Field::LevelMain, Field::IdMap, Field::IdTheme});
}

void GameAnalyticsManager::ClickPlant(int count) {
    Send(SC::AnalyticsEventClickPlant, {{SC::AnalyticsParamTapCount, count}}, {Field::LevelMain});
}

void GameAnalyticsManager::ClickOffers() {
    Send(SC::AnalyticsEventClickOffers, {}, {Field::Money});
}
void GameAnalyticsManager::ClickAutoTap() {
    Send(SC::AnalyticsEventClickAutotap, {}, {Field::Money});
}
void GameAnalyticsManager::ClickBalloon() {
    Send(SC::AnalyticsEventClickBalloon, {}, {Field::Money});
}

// The result is passed as a trailing value so that it follows money, which Send() adds from the
// state. The other Buy methods work the same way.
void GameAnalyticsManager::BuyAutoTap(int result) {
    Send(SC::AnalyticsEventBuyAutotap, {}, {Field::Money}, {{SC::AnalyticsParamResult, result}});
}
void GameAnalyticsManager::BuyRandom(int result) {
    Send(SC::AnalyticsEventBuyRandom, {}, {Field::Money}, {{SC::AnalyticsParamResult, result}});
}
void GameAnalyticsManager::BuyHappyTime(int result) {
    Send(SC::AnalyticsEventBuyHappyTime, {}, {Field::Money}, {{SC::AnalyticsParamResult, result}});
}
void GameAnalyticsManager::BuyBalloon(int result) {
    Send(SC::AnalyticsEventBuyBalloon, {}, {Field::Money}, {{SC::AnalyticsParamResult, result}});
}
// Uses both ends of the list: CollectWelcomeBack(7200, 500, true) sends seconds_away 7200, the
// current money, result 500 and doubled 1. The flag is sent as a number.
void GameAnalyticsManager::CollectWelcomeBack(int secondsAway, int result, bool doubled) {
    Send(SC::AnalyticsEventWelcomeBack, {{SC::AnalyticsParamSecondsAway, secondsAway}},
         {Field::Money},
         {{SC::AnalyticsParamResult, result}, {SC::AnalyticsParamDoubled, doubled ? 1 : 0}});
}

}  // namespace game
