/*
 * Runs the tutorial as a state machine whose steps come from a table: each state names the objects
 * to show, hide, delay or remove and the extra functions to call on entry, every frame and on
 * exit. Enter and Exit play that table, OnFrame drives the update steps, and OnLateFrame drives
 * the steps that read a settled camera or menu. Other parts move the tutorial on through
 * SwitchState, IncreaseState and the hook methods, each change also being logged. Progress that
 * outlasts the states lives in the two viewed flags of GameState, one for the first part and one
 * for the battle part, and decides whether OnFirstEnable starts the script at all.
 */
#include "game/tutorial/GameTutorialManager.h"

#include <utility>

#include "engine/camera/Camera.h"
#include "engine/camera/VisiblePoint.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/GameAdsManager.h"
#include "game/analytics/GameAnalyticsManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/feedback/GameSoundManager.h"
#include "game/plants/PlantManager.h"
#include "game/plants/PlantSpawnManager.h"
#include "game/ui/MenuManager.h"
#include "game/ui/PopupMenu.h"
#include "game/ui/ShopMenu.h"
#include "game/ui/SpecialOfferMenu.h"
#include "game/upgrading/PlantUpgrading.h"
#include "game/util/Timer.h"
#include "game/util/TransformUtils.h"

namespace game {

namespace {

// Dereferences the instance without a check, so the GameManager has to exist before any method
// here that uses it runs.
GameManager& Hub() {
    return *GameManager::Instance();
}

}  // namespace

// Indexed by a state's position, not by the number in its name: "Map04" sits at index 8. The order
// must therefore follow the States enum. The texts are sent as analytics event names, so renaming
// one changes what is logged.
const std::array<std::string, GameTutorialManager::StateCount> GameTutorialManager::StatesString = {
    "Empty",
    "Intro",
    "PlantUpgrading01",
    "PlantUpgrading02",
    "PlantUpgrading03",
    "PlantUpgrading05",
    "PlantUpgrading06",
    "Map01",
    "Map04",
    "Map05",
    "Map06",
    "Map07",
    "Map08",
    "Battle01",
    "Battle02",
    "Battle03",
    "Battle04"};

// Registers the same Enter and Exit for each state, bound to that state's value, so adding a state
// means adding a table row and not a handler. The update step is looked up once here; late steps
// are not registered and are read from the table by OnLateFrame.
GameTutorialManager::GameTutorialManager() {
    _stateMachine.SetStateCount(StateCount);
    for (int id = 0; id < StateCount; ++id) {
        const auto state = static_cast<States>(id);
        const Step update = Scripts()[id].update;
        // A state without an update step gets an empty handler, because calling through a null
        // member pointer would be undefined.
        _stateMachine.On(
            state, [this, state] { Enter(state); },
            update ? engine::StateMachine<States>::Handler([this, update] { (this->*update)(); })
                   : engine::StateMachine<States>::Handler{},
            [this, state] { Exit(state); });
    }
}

// Reports whether each authored reference is bound without throwing or stopping at an unbound one,
// so a single pass lists them all. The names passed to the visitor are written by hand and must
// match the fields.
void GameTutorialManager::ForEachAuthoredRef(const AuthoredRefVisitor& visit) const {
    using T = GameTutorialManager;
    // Pairs of name and member pointer let one loop read every object field. A new GameObject
    // field is reported only once it has a row here; mainUICanvas has a different type and is
    // visited on its own.
    static constexpr std::pair<const char*, ObjectField> Objects[] = {
        {"headerMoneyHide", &T::headerMoneyHide},
        {"headerLevelHide", &T::headerLevelHide},
        {"headerSettingHide", &T::headerSettingHide},
        {"shopHide", &T::shopHide},
        {"introCutscene", &T::introCutscene},
        {"comingSoon", &T::comingSoon},
        {"plantParent", &T::plantParent},
        {"upgradePlantUpgradingHide", &T::upgradePlantUpgradingHide},
        {"backPlantUpgradingHide", &T::backPlantUpgradingHide},
        {"autoPlantUpgradingHide", &T::autoPlantUpgradingHide},
        {"levelPlantUpgradingHide", &T::levelPlantUpgradingHide},
        {"moneyTimePlantUpgradingHide", &T::moneyTimePlantUpgradingHide},
        {"sellPlantUpgradingHide", &T::sellPlantUpgradingHide},
        {"upgradePlantHint", &T::upgradePlantHint},
        {"tapPlantHint", &T::tapPlantHint},
        {"upgradePlantLevelHint", &T::upgradePlantLevelHint},
        {"backHint", &T::backHint},
        {"shopBuyHint", &T::shopBuyHint},
        {"offersHint", &T::offersHint},
        {"balloonHintGroup", &T::balloonHintGroup},
        {"balloonHint", &T::balloonHint},
        {"balloonSelectHint", &T::balloonSelectHint},
        {"upgradePlantEndHint", &T::upgradePlantEndHint},
        {"battleHintGroup", &T::battleHintGroup},
        {"battleHint", &T::battleHint},
        {"battleFightHint", &T::battleFightHint},
        {"balloonOffer", &T::balloonOffer},
        {"battleMap", &T::battleMap},
        {"plantBuildGroup", &T::plantBuildGroup},
        {"plantBuildHint", &T::plantBuildHint},
        {"battleIcon", &T::battleIcon},
        {"loseConversation", &T::loseConversation},
        {"finalConversation", &T::finalConversation},
    };
    visit("mainUICanvas", static_cast<bool>(mainUICanvas));
    for (const auto& [name, field] : Objects)
        visit(name, static_cast<bool>(this->*field));
    // The parts of the objects it shows: the lost battle's two pages and the coming-soon banner.
    const engine::GameObject* lose = loseConversation.get();
    // An unbound conversation leaves this null, so both of its pages are then reported as unbound
    // too. The coming-soon banner below works the same way.
    const auto* pages = lose ? lose->GetComponent<BattleLoseConvension>() : nullptr;
    visit("loseConversation.complain", pages && pages->complain);
    visit("loseConversation.explain", pages && pages->explain);
    const engine::GameObject* soon = comingSoon.get();
    const auto* panel = soon ? soon->GetComponent<CommingSoon>() : nullptr;
    visit("comingSoon.banner", panel && panel->banner);
}

// ---- Start and frame ----

void GameTutorialManager::OnFirstEnable() {
    // Done before the branch, so the machine starts from Empty for a returning player as well, who
    // then stays there.
    _stateMachine.Initialize(States::Empty);
    GameManager& hub = Hub();
    if (hub.GameState().TutorialViewed) {
        hub.MenuManager()->DisplayMainMenu();
        hub.GameSoundManager()->PlayBackgroundMusic();
        return;
    }
    // An interrupted first part always starts over.
    hub.Reset();
    // Comes after the reset, so that Intro's entry steps act on the fresh game and are not undone
    // by it.
    SwitchState(States::Intro);
    hub.PlantManager()->PlantUpgradingSelected(true);
}

void GameTutorialManager::OnFrame() {
    _stateMachine.Update();
}

// Looks up the late step by the current state each time, so a state entered during this frame's
// update already gets its own late step in the same frame.
void GameTutorialManager::OnLateFrame() {
    if (!_stateMachine.initialized())
        return;
    if (const Step late = Scripts()[static_cast<int>(State())].late)
        (this->*late)();
}

// ---- Changes and queries ----

void GameTutorialManager::SwitchState(States state) {
    // The change comes first, so the "_exit" event of the old state is logged before the event of
    // the new one. Switching to Empty is logged as well, as "Empty".
    ChangeState(state);
    SendEvent(static_cast<int>(state));
}

// Moves to the next state in enum order, for example from Map04 (8) to Map05 (9). Inserting or
// reordering states therefore changes the flow of the tutorial. From Battle04 the call does
// nothing.
void GameTutorialManager::IncreaseState() {
    const int next = static_cast<int>(State()) + 1;
    // Past the last state there is nothing to move to.
    if (next >= StateCount)
        return;
    ChangeState(static_cast<States>(next));
    SendEvent(next);
}

// Ids outside the name table are ignored, which keeps the index below in range.
void GameTutorialManager::SendEvent(int id) {
    if (id < 0 || id >= StateCount)
        return;
    Hub().GameAnalyticsManager()->LogEvent(StatesString[id]);
}

// Builds the name from State(), for example "Map04_exit". It is right only while the machine still
// reports the state being left, which is why Exit calls it.
void GameTutorialManager::SendExitEvent() {
    Hub().GameAnalyticsManager()->LogEvent(StatesString[static_cast<int>(State())] + "_exit");
}

// Answers Empty as soon as the first part is viewed, whatever state the machine is in. Callers
// that need to know about a battle state reached after that must ask State() instead.
GameTutorialManager::States GameTutorialManager::CurrentStage() const {
    return TutorialViewed() ? States::Empty : State();
}

bool GameTutorialManager::TutorialViewed() const {
    return Hub().GameState().TutorialViewed;
}

// False up to and including PlantUpgrading01 (index 2) and true from PlantUpgrading02 (index 3)
// on. The 2 is a position in the enum, so it has to move with any state inserted before it.
bool GameTutorialManager::ShouldUpdatePlantLevel() const {
    return TutorialViewed() || static_cast<int>(State()) > 2;
}

// ---- Hooks of other parts ----

void GameTutorialManager::IntroCutsceneFinished() {
    Remove(introCutscene);
    // Left unsettled by the script: a sequence that ends after the script has left Intro
    // (moved on by other means) must not push it one state further.
    if (IsStage(States::Intro))
        IncreaseState();
}

// Marks the battle part as viewed but leaves the state alone, unlike TutorialFinished, which also
// returns to Empty. Battle02 has no remove entry for battleFightHint, so the hint goes away here.
void GameTutorialManager::BattleFightingFinished() {
    Remove(battleFightHint);
    Hub().GameState().BattleTutorialViewed = true;
}

void GameTutorialManager::TutorialFinishedWithoutBattle() {
    // Set before the switch, so code that asks TutorialViewed during the state's exit already sees
    // the first part as done.
    Hub().GameState().TutorialViewed = true;
    // Intro hides five of these and Map01 hides shopHide. No state shows them again, so an object
    // newly hidden for the whole first part has to be added here to come back.
    for (auto* go : {&battleMap, &headerSettingHide, &sellPlantUpgradingHide,
                     &autoPlantUpgradingHide, &shopHide, &comingSoon})
        Show(*go);
    SwitchState(States::Empty);
}

void GameTutorialManager::TutorialFinished() {
    Hub().GameState().BattleTutorialViewed = true;
    SwitchState(States::Empty);
}

void GameTutorialManager::TutorialUpgradingScreen() {
    Hub().GameAnalyticsManager()->LogEvent("UpgradeScreenTurorial");
}

void GameTutorialManager::TutorialUpgradingScreenBack() {
    Hub().GameAnalyticsManager()->LogEvent("UpgradeScreenTurorial_exit");
}

void GameTutorialManager::TutorialFinishedEvent() {
    Hub().GameAnalyticsManager()->LogEvent("TutorialFinished");
}

// ---- Helpers ----

void GameTutorialManager::Show(const engine::Ref<engine::GameObject>& go, bool active) {
    // Unbound objects and objects already being destroyed are skipped, so delayed calls may safely
    // name a hint whose state has since removed it.
    engine::GameObject* o = go.get();
    if (o != nullptr && !o->destroying())
        o->SetActive(active);
}

// Destroys the object but does not clear the reference, so a second call while the destruction is
// pending is stopped by the destroying() check.
void GameTutorialManager::Remove(engine::Ref<engine::GameObject>& go) {
    if (engine::GameObject* o = go.get(); o != nullptr && !o->destroying())
        o->world().Destroy(*o);
}

// Projects a world point through the main camera onto the canvas and moves the hint there. If the
// hint, its RectTransform, the canvas or the camera is missing, the hint keeps its position. The
// result holds for the current camera only, so moving targets need a call every frame.
void GameTutorialManager::PlaceOver(const engine::Ref<engine::GameObject>& hint,
                                    glm::vec3 world) const {
    engine::GameObject* h = hint.get();
    engine::Canvas* canvas = mainUICanvas.get();
    engine::Camera* camera = Hub().MainCamera();
    if (h == nullptr || canvas == nullptr || camera == nullptr)
        return;
    auto* rect = h->GetComponent<engine::RectTransform>();
    if (rect == nullptr)
        return;
    const glm::vec3 p = engine::ui::WorldToCanvasPosition(*canvas, world, camera);
    rect->SetAnchoredPosition({p.x, p.y});
}

// Nothing here ties the action to the state that scheduled it. An action may run after that state
// was left, so it must either check IsStage or do something harmless, such as Show on a removed
// hint.
void GameTutorialManager::After(float delay, std::function<void()> action, bool forced) {
    Timer::DelayedCall(delay, std::move(action), this, forced);
}

// ---- The table ----

const std::array<GameTutorialManager::StateScript, GameTutorialManager::StateCount>&
GameTutorialManager::Scripts() {
    using T = GameTutorialManager;
    using S = States;
    // Built once on first use and kept for the life of the program. Enter relies on that, since
    // its delayed calls hold references into the rows.
    static const std::array<StateScript, StateCount> Table = [] {
        std::array<StateScript, StateCount> s;
        auto at = [&s](S state) -> StateScript& { return s[static_cast<int>(state)]; };
        // Empty is the rest state and not a tutorial step, so leaving it logs no exit.
        at(S::Empty).logExit = false;
        // Clears the interface down to the cutscene. The states that follow give it back piece by
        // piece, and what they do not give back returns in TutorialFinishedWithoutBattle.
        at(S::Intro) = {
            .first = &T::CloseMenu,
            .show = {&T::introCutscene},
            .hide = {&T::headerMoneyHide, &T::headerLevelHide, &T::headerSettingHide,
                     &T::comingSoon, &T::backPlantUpgradingHide, &T::autoPlantUpgradingHide,
                     &T::levelPlantUpgradingHide, &T::moneyTimePlantUpgradingHide,
                     &T::upgradePlantUpgradingHide, &T::sellPlantUpgradingHide, &T::battleMap},
            .exit = &T::PlayMusic};
        // The delays both count from entry, so upgradePlantHint appears one second after the
        // object it belongs with, not two.
        at(S::PlantUpgrading01) = {
            .first = &T::GiveFreePlant,
            .later = {{1.0f, {&T::upgradePlantUpgradingHide}}, {2.0f, {&T::upgradePlantHint}}},
            .remove = {&T::upgradePlantHint}};
        at(S::PlantUpgrading02) = {.show = {&T::headerMoneyHide, &T::moneyTimePlantUpgradingHide}};
        // The remembered view is dropped first, so that the placement on entry searches for a
        // point afresh. The late step then follows the plant after the frame's updates.
        at(S::PlantUpgrading03) = {.first = &T::ForgetTapHintView,
                                   .show = {&T::tapPlantHint},
                                   .then = &T::PlaceTapHint,
                                   .late = &T::PlaceTapHint,
                                   .remove = {&T::tapPlantHint}};
        at(S::PlantUpgrading05) = {
            .show = {&T::levelPlantUpgradingHide, &T::headerLevelHide, &T::upgradePlantLevelHint},
            .remove = {&T::upgradePlantLevelHint}};
        at(S::PlantUpgrading06) = {.later = {{2.0f, {&T::backPlantUpgradingHide, &T::backHint}}},
                                   .remove = {&T::backHint}};
        // A short pause with the offer hidden; the step at the end schedules the move to Map04 by
        // itself, without waiting for input.
        at(S::Map01) = {.hide = {&T::balloonOffer, &T::shopHide, &T::offersHint},
                        .then = &T::MoveToBalloon};
        // The group shows at once but balloonHint inside it waits three seconds. Its position is
        // updated from the first frame, so it is already over the balloon when it appears.
        at(S::Map04) = {.show = {&T::balloonOffer, &T::balloonHintGroup},
                        .hide = {&T::balloonHint},
                        .later = {{3.0f, {&T::balloonHint}}},
                        .then = &T::BringInBalloon,
                        .update = &T::FollowBalloon,
                        .remove = {&T::balloonHintGroup}};
        at(S::Map05) = {.show = {&T::balloonSelectHint}, .remove = {&T::balloonSelectHint}};
        // The build hint outlives Map06: Back from the shop leaves the purchase to do, and the
        // map shows again where to tap.
        at(S::Map06) = {.later = {{5.0f, {&T::plantBuildGroup, &T::plantBuildHint}}},
                        .exit = &T::HideBuildHint};
        // The late step decides each frame which hints show, so a hint shown by other means in
        // this state is corrected in the same frame.
        at(S::Map07) = {.then = &T::ShowBuyHintLater,
                        .late = &T::KeepHintsWithTheShop,
                        .remove = {&T::shopBuyHint, &T::plantBuildGroup, &T::plantBuildHint}};
        at(S::Map08) = {.later = {{2.0f, {&T::upgradePlantEndHint}}},
                        .update = &T::FinishOnReleaseOverEndHint,
                        .remove = {&T::upgradePlantEndHint}};
        // battleHint stays hidden on entry and is shown only when the camera move ends. The exit
        // step gives the camera back, since that move may have switched it off.
        at(S::Battle01) = {.show = {&T::battleHintGroup},
                           .hide = {&T::battleHint},
                           .then = &T::MoveCameraToBattle,
                           .exit = &T::AllowCamera,
                           .remove = {&T::battleHintGroup}};
        // The battle part logs the exit of its first state only.
        at(S::Battle02) = {.later = {{1.0f, {&T::battleFightHint}}}, .logExit = false};
        at(S::Battle03) = {
            .show = {&T::loseConversation}, .remove = {&T::loseConversation}, .logExit = false};
        at(S::Battle04) = {.first = &T::HoldCamera,
                           .later = {{1.0f, {&T::finalConversation}}},
                           .update = &T::FinishOnReleaseOverConversation,
                           .exit = &T::EndConversationLater,
                           .logExit = false};
        return s;
    }();
    return Table;
}

// The order is first, hide, show, schedule, then. A step that must prepare something belongs in
// first; one that needs the objects already visible belongs in then.
void GameTutorialManager::Enter(States state) {
    const StateScript& script = Scripts()[static_cast<int>(state)];
    if (script.first)
        (this->*script.first)();
    // Hidden before shown: a group shows with its pointer still hidden.
    for (ObjectField field : script.hide)
        Hide(this->*field);
    for (ObjectField field : script.show)
        Show(this->*field);
    // Captures the row by reference, which is valid because the table is static. Each entry has
    // its own timer, counted from entry, so entries do not wait for each other.
    for (const Later& later : script.later)
        After(later.delay, [this, &later] {
            for (ObjectField field : later.show)
                Show(this->*field);
        });
    if (script.then)
        (this->*script.then)();
}

// The state's own exit step runs before the removals, so it can still use the objects about to be
// destroyed. The exit event is logged last.
void GameTutorialManager::Exit(States state) {
    const StateScript& script = Scripts()[static_cast<int>(state)];
    if (script.exit)
        (this->*script.exit)();
    for (ObjectField field : script.remove)
        Remove(this->*field);
    if (script.logExit)
        SendExitEvent();
}

// ---- The states' own steps ----

void GameTutorialManager::CloseMenu() {
    Hub().MenuManager()->CloseCurrentMenu();
}

void GameTutorialManager::PlayMusic() {
    Hub().GameSoundManager()->PlayBackgroundMusic();
}

// Puts the first plant of the database under plantParent and turns the plant camera to it. With no
// parent or an empty database nothing is spawned, and the state carries on without a plant.
void GameTutorialManager::GiveFreePlant() {
    GameManager& hub = Hub();
    PlantManager& plants = *hub.PlantManager();
    engine::GameObject* parent = plantParent.get();
    if (parent != nullptr && !plants.PlantSODatabase().empty()) {
        Plant& plant = hub.PlantSpawnManager()->SpawnPlant(
            plants.PlantSODatabase()[0], parent->transform(), {0.0f, 0.0f, 0.0f}, false);
        if (engine::GameObject* go = plant.GO())
            plants.PlantCameraSelected(*go, true);
    }
}

void GameTutorialManager::PlaceTapHint() {
    // On a point of the plant as it is drawn: the marker of its mini popup floats above the
    // crown of a grown tree, over empty grass above a sapling. Followed every frame, as the
    // screen's shape and the camera decide where the plant shows; searched again only when
    // they have moved it.
    GameManager& hub = Hub();
    PlantManager& plants = *hub.PlantManager();
    const PlantUpgrading* screen = hub.MenuManager()->plantUpgrading.get();
    const Plant* plant = screen ? screen->CurrentPlant() : nullptr;
    engine::GameObject* go = plant ? plant->GO() : nullptr;
    const auto* collider = go ? go->GetComponent<engine::Collider>() : nullptr;
    const engine::Camera* camera = hub.MainCamera();
    engine::Canvas* canvas = mainUICanvas.get();
    engine::GameObject* hint = tapPlantHint.get();
    auto* rect = hint ? hint->GetComponent<engine::RectTransform>() : nullptr;
    // Without all four parts no visible point can be searched for, so the hint falls back to the
    // mini popup's anchor. This path does not store a view, so a real search follows as soon as
    // the parts are there.
    if (collider == nullptr || camera == nullptr || canvas == nullptr || rect == nullptr) {
        if (engine::Transform* anchor = plants.GetTreeViewMiniPopup())
            PlaceOver(tapPlantHint, anchor->position());
        return;
    }
    const engine::Bounds bounds = collider->bounds();
    const glm::vec3 centre = camera->WorldToScreenPoint(bounds.center);
    // The projected top is compared as well as the centre, because a plant that grows or a camera
    // that tilts or zooms can leave the centre where it was.
    const glm::vec3 top =
        camera->WorldToScreenPoint(glm::vec3(bounds.center.x, bounds.max().y, bounds.center.z));
    // Screen size and the two projected points stand for everything that decides where the plant
    // appears. If all are equal to the last frame's, the hint is already in place and the search
    // is skipped.
    const TapHintView view{engine::Screen::width(), engine::Screen::height(), centre, top};
    if (_tapHintView && *_tapHintView == view)
        return;
    // Stored before the search, so a search that finds nothing is not repeated every frame; the
    // fallback position then stays until the view changes.
    _tapHintView = view;
    if (auto point = engine::VisibleScreenPoint(*camera, *collider, plants.plantLayer, centre)) {
        const glm::vec3 at = engine::ui::ScreenToCanvasPosition(*canvas, {*point, 0.0f});
        rect->SetAnchoredPosition({at.x, at.y});
    } else if (engine::Transform* anchor = plants.GetTreeViewMiniPopup()) {
        PlaceOver(tapPlantHint, anchor->position());
    }
}

// An empty view matches nothing, so the next PlaceTapHint searches even if the camera and the
// screen are unchanged.
void GameTutorialManager::ForgetTapHintView() {
    _tapHintView.reset();
}

void GameTutorialManager::MoveToBalloon() {
    After(
        1.0f, [this] { SwitchState(States::Map04); }, /*forced=*/true);
}

void GameTutorialManager::HideBuildHint() {
    Hide(plantBuildGroup);
    Hide(plantBuildHint);
}

void GameTutorialManager::ShowBuyHintLater() {
    // Cleared on entry because the late step already runs during the waiting second and would
    // otherwise show the buy hint at once.
    _shopBuyHintDue = false;
    After(1.0f, [this] {
        _shopBuyHintDue = true;
        KeepHintsWithTheShop();
    });
}

// With the shop in front, the buy hint shows once it is due and the build hints are hidden; back
// on the main menu it is the other way round. With any other menu in front all three are hidden.
void GameTutorialManager::KeepHintsWithTheShop() {
    // Each hint shows only over the screen it is about: the buy hint over the shop, the build
    // hint over the map the player went back to.
    const MenuManager& menus = *Hub().MenuManager();
    // A menu counts as shown only if some menu is open, this one is the current one and its object
    // is active, so a current menu that is closed or hidden does not bring up its hint.
    const auto shown = [&menus](const Menu* menu) {
        return menu != nullptr && menus.HasOpenMenu() && menus.CurrentMenu() == menu &&
               menu->gameObject().activeInHierarchy();
    };
    Show(shopBuyHint, _shopBuyHintDue && shown(menus.shopMenu.get()));
    const bool map = shown(menus.mainMenu.get());
    Show(plantBuildGroup, map);
    Show(plantBuildHint, map);
}

void GameTutorialManager::BringInBalloon() {
    FollowBalloon();
    // The balloon comes in although the tutorial is not viewed.
    Hub().GameAdsManager()->ChangeBalloonStatus(true, true);
}

void GameTutorialManager::FollowBalloon() {
    // The balloon moves while it comes in.
    if (engine::GameObject* balloon = balloonOffer.get())
        PlaceOver(balloonHint, balloon->transform().position());
}

// Any release of the main button counts once the hint is visible, wherever the pointer is. A
// release in the two seconds before the hint appears does not end the tutorial.
void GameTutorialManager::FinishOnReleaseOverEndHint() {
    engine::GameObject* hint = upgradePlantEndHint.get();
    if (engine::Input::GetMouseButtonUp(0) && hint != nullptr && hint->activeInHierarchy())
        TutorialFinishedWithoutBattle();
}

void GameTutorialManager::MoveCameraToBattle() {
    // Without a camera rig there is no move, so battleHint stays hidden and the camera stays free.
    engine::GameObject* rig = Hub().ScrollCamera();
    if (rig == nullptr)
        return;
    const glm::vec3 local = rig->transform().localPosition();
    // Only z changes; the sideways position and height of the rig stay as the player left them.
    const glm::vec3 target(local.x, local.y, battleCameraZ);
    // The hint is placed in the completion callback because the icon's place on the canvas is
    // final only once the camera has stopped.
    StartRoutine(TransformUtils::LerpPosition(rig->transform(), target, 1.0f, {}, [this] {
        if (engine::GameObject* icon = battleIcon.get())
            PlaceOver(battleHint, icon->transform().position());
        Show(battleHint);
        // Left unsettled by the script: a move that ends after the state was left (the
        // confirmation opened within the second) must not switch pan and zoom off for good.
        if (IsStage(States::Battle01))
            Hub().MenuManager()->CameraHandle(false);
    }));
}

void GameTutorialManager::AllowCamera() {
    Hub().MenuManager()->CameraHandle(true);
}

void GameTutorialManager::HoldCamera() {
    Hub().MenuManager()->CameraHandle(false);
}

// Works like FinishOnReleaseOverEndHint: the conversation appears one second after entry, and
// releases before that are ignored.
void GameTutorialManager::FinishOnReleaseOverConversation() {
    engine::GameObject* conversation = finalConversation.get();
    if (engine::Input::GetMouseButtonUp(0) && conversation != nullptr &&
        conversation->activeInHierarchy())
        TutorialFinished();
}

// Leaves the conversation up for half a second after the state has ended, which is why it is
// missing from Battle04's remove list. The camera held on entry is released only after it is gone.
void GameTutorialManager::EndConversationLater() {
    After(0.5f, [this] {
        Remove(finalConversation);
        AllowCamera();
    });
}

}  // namespace game
