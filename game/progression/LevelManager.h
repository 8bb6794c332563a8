#pragma once
// The islands and their battles: which islands show, which battle button is up, and the
// battle that unlocks the next island.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "game/core/AuthoredRefs.h"

namespace game {

class LevelManager : public engine::Component {
  public:
    using ObjectList = std::vector<engine::Ref<engine::GameObject>>;

    // Authored lists, one entry per island or battle, in island order.
    ObjectList MapObjectsToHide;
    ObjectList FightWinIsland;
    ObjectList FightLoseIsland;
    ObjectList BattleButton;
    std::vector<engine::Ref<engine::Image>> BattleFillButton;
    ObjectList Castle;
    ObjectList IslandBlock;
    ObjectList MiniFightingButton;
    // Battle i's shot of its island and castle: an object with a virtual camera ranked above
    // the island view's, shown from the battle's start to its end. The island view's rig stays
    // where the player left it, so the view goes back there after the battle.
    ObjectList battleCamera;
    // Battle i's label under its button: the level that battle needs.
    std::vector<engine::Ref<engine::Text>> battleLevelText;
    float musicFadeInSeconds = 1.0f;
    float musicFadeOutSeconds = 1.0f;
    // Interface banners that say how a battle went, from the moment its view shows it
    // (outcomeShownSeconds into the battle) to the battle's end: the defeat banner through the
    // loss's outcome until the moment of its interstitial (2 s on, gone before it shows), the
    // victory banner through the castle's fall until the new island's popup.
    engine::Ref<engine::GameObject> victoryBanner;
    engine::Ref<engine::GameObject> defeatBanner;
    // When the battle views show who won; authored with their presentation.
    float outcomeShownSeconds = 12.0f;

    void OnFirstEnable() override;
    // Every authored list and banner above, by its field's name, with whether it is bound.
    void ForEachAuthoredRef(const AuthoredRefVisitor& visit) const;

    void UnlockMap(int id);
    void UserLevelChanged();
    // Fights the battle of island GameState.UnlockMap; its outcome shows 20 s later. Throws
    // (nothing changes) when a list has no entry for that battle or the level has no row.
    void Battle();
    // Back to the map after either outcome: music, start event, readiness.
    void ExitBattle();
    // Whether a battle fought now is won: the row of the player's level opens an island
    // beyond UnlockMap. False when the level has no row.
    bool BattleWins() const;
    bool IsBattle() const { return _inBattle; }
    // The battle on screen (under way, or its banner still up), whether it is won and which
    // banner shows now (nullptr before the outcome shows); -1, false and nullptr otherwise.
    int CurrentBattle() const { return _inBattle || ShownBanner() ? _battle : -1; }
    bool CurrentBattleWon() const { return CurrentBattle() >= 0 && _battleWon; }
    const engine::GameObject* ShownBanner() const;
    // "Lv N": the label of a battle that needs player level N; empty when no level opens it.
    static std::string LevelLabel(int need);
    // Island `id`'s ground object; throws for an id outside the list or a destroyed ground.
    engine::GameObject& GetIslandBlock(int id) const;
    const ObjectList& GetIslandBlocks() const { return IslandBlock; }
    // Index of the island whose ground has that instance id; 0 when none has.
    int GetMapIDByInstanceID(int instanceID) const;
    void EnterUpgrading();
    void ExitUpgrading();
    void MapObject(bool show);

  private:
    void BattleWon(int b);
    void CastleFallen(int b);
    void BattleLost(int b);

    bool _inBattle = false;
    int _battle = -1;
    bool _battleWon = false;
};

}  // namespace game
