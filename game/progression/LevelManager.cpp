/*
 * Keeps the island map in step with the player's progress and runs the battle that opens further
 * islands. `UnlockMap` in the game state is the index of the current island, and the authored
 * lists are read in parallel by that index. Battle settles the outcome at its start; timers then
 * lead a win through BattleWon and CastleFallen, and a loss through BattleLost, and both ways end
 * in ExitBattle. `_inBattle` stays set from the start until CastleFallen or BattleLost clears it.
 * UserLevelChanged redraws the current island's goal after a battle, after upgrading and at
 * start-up.
 */
#include "game/progression/LevelManager.h"

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Errors.h"
#include "engine/core/World.h"
#include "game/ads/GameAdsManager.h"
#include "game/analytics/GameAnalyticsManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/data/UserLevel.h"
#include "game/feedback/GameHapticManager.h"
#include "game/feedback/GameSoundManager.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/MenuManager.h"
#include "game/util/Timer.h"

namespace game {

namespace {
void SetActiveIfAlive(const engine::Ref<engine::GameObject>& ref, bool active) {
    if (engine::GameObject* go = ref.get())
        go->SetActive(active);
}
// The list slot stays behind as a dead Ref, so the other entries keep their island index.
void DestroyIfAlive(const engine::Ref<engine::GameObject>& ref) {
    if (engine::GameObject* go = ref.get())
        go->world().Destroy(*go);
}
template <class List>
int Count(const List& list) {
    return static_cast<int>(list.size());
}
// Checks only that the slot exists; an object already destroyed in it passes, and the helpers
// above skip it.
void RequireEntry(const LevelManager::ObjectList& list, int i, const char* field) {
    if (i < 0 || i >= Count(list))
        throw engine::EngineError(std::string("No ") + field + " entry for battle " +
                                  std::to_string(i));
}

constexpr float BattleSeconds = 20.0f;
constexpr float CastleFallSeconds = 5.0f;
constexpr float InterstitialDelay = 2.0f;
}  // namespace

// Brings the map to the saved progress. With UnlockMap at 2, islands 0 to 2 show, castles 0 and 1
// are hidden, and only battle button 2 is left on.
void LevelManager::OnFirstEnable() {
    const int u = GameManager::Instance()->GameState().UnlockMap;
    for (int id = 0; id < Count(IslandBlock) && id <= u; ++id)
        UnlockMap(id);
    // Must follow the UnlockMap loop, which has just switched on the buttons of the earlier
    // islands as well.
    for (int i = 0; i < Count(BattleButton); ++i)
        SetActiveIfAlive(BattleButton[i], i == u);
    for (int i = 0; i < Count(Castle); ++i)
        SetActiveIfAlive(Castle[i], i >= u);
    for (int i = 0; i < Count(IslandBlock); ++i)
        SetActiveIfAlive(IslandBlock[i], i <= u);
    UserLevelChanged();
}

// Each list is checked against its own length, so an id past the last island does nothing.
void LevelManager::UnlockMap(int id) {
    if (id >= 0 && id < Count(BattleButton))
        SetActiveIfAlive(BattleButton[id], true);
    if (id >= 0 && id < Count(IslandBlock))
        SetActiveIfAlive(IslandBlock[id], true);
}

// Shows how near the player is to the next island: level 3 with 4 needed fills the bar to 0.75. It
// can show the castle's badge but does not hide it; Battle, ExitBattle and EnterUpgrading do that.
void LevelManager::UserLevelChanged() {
    const GameState& state = GameManager::Instance()->GameState();
    const int u = state.UnlockMap;
    const int need = UserLevelDatabase::GetLevelToUnlockMap(u + 1);
    // The image clamps: no level for the island (-1) reads as an empty bar.
    if (u >= 0 && u < Count(BattleFillButton))
        if (engine::Image* bar = BattleFillButton[u].get())
            bar->SetFillAmount(static_cast<float>(state.Level) / static_cast<float>(need));
    // The next goal reads on the map, not only in the battle's confirmation.
    if (u >= 0 && u < Count(battleLevelText))
        if (engine::Text* label = battleLevelText[u].get()) {
            label->text = LevelLabel(need);
            label->gameObject().SetActive(!label->text.empty());
        }
    if (state.Level < need)
        return;
    if (u >= 0 && u < Count(MiniFightingButton))
        SetActiveIfAlive(MiniFightingButton[u], true);
}

// Reports the authored references under their field names. A field left out here goes unnoticed by
// the visitor, and a renamed one needs its string changed too.
void LevelManager::ForEachAuthoredRef(const AuthoredRefVisitor& visit) const {
    VisitAuthoredList(visit, "MapObjectsToHide", MapObjectsToHide);
    VisitAuthoredList(visit, "FightWinIsland", FightWinIsland);
    VisitAuthoredList(visit, "FightLoseIsland", FightLoseIsland);
    VisitAuthoredList(visit, "BattleButton", BattleButton);
    VisitAuthoredList(visit, "BattleFillButton", BattleFillButton);
    VisitAuthoredList(visit, "Castle", Castle);
    VisitAuthoredList(visit, "IslandBlock", IslandBlock);
    VisitAuthoredList(visit, "MiniFightingButton", MiniFightingButton);
    VisitAuthoredList(visit, "battleCamera", battleCamera);
    VisitAuthoredList(visit, "battleLevelText", battleLevelText);
    visit("victoryBanner", static_cast<bool>(victoryBanner));
    visit("defeatBanner", static_cast<bool>(defeatBanner));
}

// Starts the fight for the current island and schedules the rest: the banner after
// `outcomeShownSeconds`, the result at 20 seconds and, after a win, the end of the castle's fall
// at 25.
void LevelManager::Battle() {
    GameManager* hub = GameManager::Instance();
    GameState& state = hub->GameState();
    const int b = state.UnlockMap;
    // Every lookup that can fail comes first, so a failed battle leaves the map as it was.
    RequireEntry(FightWinIsland, b, "FightWinIsland");
    RequireEntry(FightLoseIsland, b, "FightLoseIsland");
    RequireEntry(BattleButton, b, "BattleButton");
    RequireEntry(Castle, b, "Castle");
    const int open = UserLevelDatabase::GetUserLevel(state.Level).MapIDOpen;

    _inBattle = true;
    _battle = b;
    // A new battle's outcome is its own: a banner left from the last one goes.
    SetActiveIfAlive(victoryBanner, false);
    SetActiveIfAlive(defeatBanner, false);
    // The player wins when their level opens a map beyond the unlocked one: UnlockMap 1 against
    // MapIDOpen 2 wins, 2 against 2 loses. This has to be read before a win raises UnlockMap
    // below.
    _battleWon = state.UnlockMap < open;
    hub->GameAnalyticsManager()->GameBattleStart();
    hub->MenuManager()->SetVisibleMenu(nullptr);
    // The island view holds still under the battle's shot; the main menu's return frees it.
    hub->MenuManager()->CameraHandle(false);
    hub->GameSoundManager()->StopAllBackgroundMusic(musicFadeOutSeconds);
    // The castle's badge goes with the fight; the readiness check after it shows it again.
    if (b < Count(MiniFightingButton))
        SetActiveIfAlive(MiniFightingButton[b], false);
    if (b < Count(battleCamera))
        SetActiveIfAlive(battleCamera[b], true);
    // The timers hold a Ref and test it, since the manager may be gone when they fire.
    engine::Ref<LevelManager> self(this);
    const bool won = _battleWon;
    Timer::DelayedCall(
        std::clamp(outcomeShownSeconds, 0.0f, BattleSeconds),
        [self, won] {
            if (self)
                SetActiveIfAlive(won ? self->victoryBanner : self->defeatBanner, true);
        },
        this, true);
    if (won) {
        // Progress moves on at once, not when the fight ends. From here UnlockMap names the new
        // island, so the later steps are handed `b` for the one being fought over.
        state.UnlockMap = open;
        SetActiveIfAlive(FightWinIsland[b], true);
        DestroyIfAlive(BattleButton[b]);
        Timer::DelayedCall(
            BattleSeconds,
            [self, b] {
                if (self)
                    self->BattleWon(b);
            },
            this, true);
    } else {
        SetActiveIfAlive(FightLoseIsland[b], true);
        Timer::DelayedCall(
            BattleSeconds,
            [self, b] {
                if (self)
                    self->BattleLost(b);
            },
            this, true);
    }
}

// Starts the castle's fall and brings the main menu back while `_inBattle` is still set. Both
// fight scenes are destroyed, as this island is won. A castle without an animator just stands
// until CastleFallen removes it.
void LevelManager::BattleWon(int b) {
    if (engine::GameObject* castle = Castle[b].get())
        if (auto* fall = castle->GetComponent<engine::Animator>())
            fall->SetEnabled(true);
    DestroyIfAlive(FightWinIsland[b]);
    DestroyIfAlive(FightLoseIsland[b]);
    GameManager::Instance()->MenuManager()->DisplayMainMenu();
    engine::Ref<LevelManager> self(this);
    Timer::DelayedCall(
        CastleFallSeconds,
        [self, b] {
            if (self)
                self->CastleFallen(b);
        },
        this, true);
}

void LevelManager::CastleFallen(int b) {
    GameManager* hub = GameManager::Instance();
    SetActiveIfAlive(victoryBanner, false);
    if (b < Count(battleCamera))
        SetActiveIfAlive(battleCamera[b], false);
    DestroyIfAlive(Castle[b]);
    // Uses the raised UnlockMap and not `b`: after winning on island 1 with map 2 opened, island 2
    // and its battle button appear.
    UnlockMap(hub->GameState().UnlockMap);
    _inBattle = false;
    hub->GameHapticManager()->BattleWin();
    hub->GameAnalyticsManager()->GameBattleWin();
    ExitBattle();
    hub->MenuManager()->DisplayMapUnlockPopup();
}

void LevelManager::BattleLost(int b) {
    GameManager* hub = GameManager::Instance();
    // Hidden and not destroyed, because the same island can be fought again.
    SetActiveIfAlive(FightLoseIsland[b], false);
    if (b < Count(battleCamera))
        SetActiveIfAlive(battleCamera[b], false);
    hub->MenuManager()->DisplayMainMenu();
    _inBattle = false;
    hub->GameHapticManager()->BattleLose();
    hub->GameAnalyticsManager()->GameBattleLose();
    // The defeat stays said over the map until the interstitial's moment, and goes first.
    engine::Ref<LevelManager> self(this);
    Timer::DelayedCall(
        InterstitialDelay,
        [self] {
            if (self)
                SetActiveIfAlive(self->defeatBanner, false);
        },
        this, true);
    // Read before ExitBattle sets it: the player's very first battle shows no advert.
    if (hub->GameState().BattleTutorialInterstitialSkiped)
        Timer::DelayedCall(
            InterstitialDelay,
            [] {
                if (GameManager* h = GameManager::Instance())
                    h->GameAdsManager()->ShowInterstitial();
            },
            this, false);
    ExitBattle();
    GameTutorialManager* tutorial = hub->GameTutorialManager();
    // Only a loss during Battle02 moves the tutorial on; at other stages it is left alone.
    if (tutorial->IsStage(GameTutorialManager::States::Battle02))
        tutorial->IncreaseState();
}

// The common end of a won and a lost battle. All badges go off first, then UserLevelChanged puts
// back the current island's if the level is reached; the other order would leave it hidden.
void LevelManager::ExitBattle() {
    GameManager* hub = GameManager::Instance();
    hub->GameState().BattleTutorialInterstitialSkiped = true;
    hub->GameSoundManager()->PlayBackgroundMusic(musicFadeInSeconds);
    hub->GameAnalyticsManager()->GameStart();
    for (auto& mini : MiniFightingButton)
        SetActiveIfAlive(mini, false);
    UserLevelChanged();
}

// The same test as in Battle, but a level missing from the table gives false here. Once a won
// battle has begun UnlockMap is already raised, so the running battle's outcome is in
// `_battleWon`.
bool LevelManager::BattleWins() const {
    const GameState& state = GameManager::Instance()->GameState();
    return UserLevelDatabase::Contains(state.Level) &&
           state.UnlockMap < UserLevelDatabase::GetUserLevel(state.Level).MapIDOpen;
}

const engine::GameObject* LevelManager::ShownBanner() const {
    for (const auto* banner : {&victoryBanner, &defeatBanner})
        if (const engine::GameObject* go = banner->get(); go && go->activeSelf())
            return go;
    return nullptr;
}

// 5 gives "Lv 5"; zero or less gives an empty text, which UserLevelChanged takes as the sign to
// hide the label.
std::string LevelManager::LevelLabel(int need) {
    return need > 0 ? "Lv " + std::to_string(need) : std::string();
}

// Returns a reference, so a bad index and a destroyed island both throw, each with its own
// message.
engine::GameObject& LevelManager::GetIslandBlock(int id) const {
    if (id < 0 || id >= Count(IslandBlock))
        throw engine::EngineError("No island " + std::to_string(id));
    engine::GameObject* go = IslandBlock[id].get();
    if (go == nullptr)
        throw engine::EngineError("Island " + std::to_string(id) + " is gone");
    return *go;
}

// An object that is no island's block counts as island 0, so a caller cannot tell it from the
// first island.
int LevelManager::GetMapIDByInstanceID(int instanceID) const {
    for (int i = 0; i < Count(IslandBlock); ++i)
        if (engine::GameObject* go = IslandBlock[i].get(); go && go->GetInstanceID() == instanceID)
            return i;
    return 0;
}

void LevelManager::EnterUpgrading() {
    for (auto& b : BattleButton)
        SetActiveIfAlive(b, false);
    for (auto& b : MiniFightingButton)
        SetActiveIfAlive(b, false);
}

// Works out the buttons afresh from UnlockMap instead of remembering what EnterUpgrading hid, so
// progress made in between is shown correctly.
void LevelManager::ExitUpgrading() {
    const int u = GameManager::Instance()->GameState().UnlockMap;
    for (int i = 0; i < Count(BattleButton); ++i)
        SetActiveIfAlive(BattleButton[i], i == u);
    UserLevelChanged();
}

// Calls are not counted: one call with true shows the objects again, however many hid them.
void LevelManager::MapObject(bool show) {
    for (auto& o : MapObjectsToHide)
        SetActiveIfAlive(o, show);
}

}  // namespace game
