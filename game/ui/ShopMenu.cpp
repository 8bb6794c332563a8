/*
 * Fills a snapping carousel with one preview per catalogue entry and sells the entry in view. Init
 * creates the items hidden, OnEnable starts a routine that moves them into the carousel over
 * several frames, and from then on finished snaps drive UpdateButton. The carousel's page number
 * is used directly as the catalogue index, so the items must keep catalogue order. OnFrame
 * refreshes price, labels and the tutorial lock, while a purchase runs from OnPurchase, which
 * takes the money, through SpawnPlant back to the main menu.
 */
#include "game/ui/ShopMenu.h"

#include "engine/carousel/HorizontalSnapScroll.h"
#include "engine/modelview/UIModelView.h"
#include "game/core/GameManager.h"
#include "game/core/GameState.h"
#include "game/data/PlantDatabase.h"
#include "game/economy/Purchase.h"
#include "game/plants/Currency.h"
#include "game/plants/PlantManager.h"
#include "game/plants/PlantSpawnManager.h"
#include "game/progression/LevelManager.h"
#include "game/tutorial/GameTutorialManager.h"
#include "game/ui/MenuManager.h"
#include "game/util/ShortDuration.h"
#include "game/util/Timer.h"

#include <algorithm>

namespace game {

namespace {
const std::vector<PlantSORef>& Catalogue() {
    return GameManager::Instance()->PlantManager()->PlantSODatabase();
}

void SetInteractable(const engine::Ref<engine::Button>& button, bool on) {
    if (engine::Button* b = button.get())
        b->interactable = on;
}
}  // namespace

engine::HorizontalSnapScroll* ShopMenu::Carousel() const {
    return gameObject().GetComponentInChildren<engine::HorizontalSnapScroll>(true);
}

PlantSORef ShopMenu::CurrentEntry() const {
    const auto& catalogue = Catalogue();
    engine::HorizontalSnapScroll* carousel = Carousel();
    // Without a carousel the first entry counts as current. A page outside the catalogue gives
    // nullptr, for example page 5 with five entries, so callers have to check the result.
    const int i = carousel ? carousel->CurrentPage() : 0;
    if (i < 0 || i >= static_cast<int>(catalogue.size()))
        return nullptr;
    return catalogue[i];
}

void ShopMenu::Init() {
    if (!layoutPlantPrefab)
        return;
    for (const PlantSORef& so : Catalogue()) {
        // Items wait out of sight under the shop until the carousel takes them.
        engine::GameObject& item = layoutPlantPrefab->Instantiate(&transform());
        item.set_name(so->objectName);
        item.SetActive(false);
        // The preview uses the last prefab in the kind's list; an empty list leaves the view
        // without a model, since back() needs at least one element.
        if (auto* view = item.GetComponentInChildren<engine::UIModelView>(true))
            if (!so->plantsPrefab.empty())
                view->SetModel(so->plantsPrefab.back());
        _plantsElement.emplace_back(&item);
    }
}

// _initialized blocks a new run once everything is handed over, and _routineRunning blocks a
// second routine beside the first. OnDisable clears the latter, so the next opening can start
// again from _handedOver.
void ShopMenu::OnEnable() {
    // A shop hidden before every item was handed over picks up where it stopped.
    if (_initialized || _routineRunning)
        return;
    _routineRunning = true;
    StartRoutine(PlantInstantiateOverTime());
}

engine::Routine ShopMenu::PlantInstantiateOverTime() {
    engine::HorizontalSnapScroll* carousel = Carousel();
    if (carousel == nullptr) {
        // Cleared so that a later opening can try again.
        _routineRunning = false;
        co_return;
    }
    while (_handedOver < _plantsElement.size()) {
        if (engine::GameObject* item = _plantsElement[_handedOver].get()) {
            carousel->AddChild(*item);
            item->SetActive(true);
        }
        // Advanced before the wait, so a routine that ends while waiting does not add the same
        // item twice. Hidden after three items, the shop resumes at index 3. An item that no
        // longer exists is skipped but still counted.
        ++_handedOver;
        co_await engine::EndOfFrame{};
    }
    UpdateButton();
    // Reached once per shop, because _initialized is set right after it; a second listener would
    // repeat the work on every snap.
    carousel->onSnapFinished.AddListener([this](int) { UpdateButton(); });
    _initialized = true;
    _routineRunning = false;
}

void ShopMenu::OnFrame() {
    Menu::OnFrame();
    UpdatePurchaseInfo();
    UpdateScrollLock();
}

void ShopMenu::MoveOnscreen() {
    Menu::MoveOnscreen();
    Timer::DelayedCall(
        1.0f, [] { GameManager::Instance()->LevelManager()->MapObject(false); }, this);
    // Before that, the hand-over routine makes this call itself when it finishes.
    if (_initialized)
        UpdateButton();
}

void ShopMenu::MoveOffscreen() {
    Menu::MoveOffscreen();
    GameManager::Instance()->LevelManager()->MapObject(true);
}

void ShopMenu::OnBack() {
    GameManager::Instance()->MenuManager()->DisplayMainMenu();
}

// Runs every frame, so the buy button follows the player's money without being told of changes. It
// changes only interactable and the object's active state, leaving the enabled flag to
// CanPurchase.
void ShopMenu::UpdatePurchaseInfo() {
    PlantSORef entry = CurrentEntry();
    engine::Button* buy = Purchase.get();
    if (!entry || buy == nullptr)
        return;
    engine::GameObject* statsObject = stats.get();
    if (engine::GameObject* hint = browseHint.get())
        hint->SetActive(!_canPurchase && entry->id != -1);
    // An id of -1 marks a placeholder entry with nothing to sell. It returns before the database
    // lookup below, which needs a real id.
    if (entry->id == -1) {
        buy->interactable = false;
        if (engine::Text* name = TreeName.get())
            name->text = "Coming Soon";
        buy->gameObject().SetActive(false);
        if (statsObject)
            statsObject->SetActive(false);
        return;
    }
    buy->gameObject().SetActive(true);
    const PlantDataset dataset = PlantDatabase::GetPlantDataset(entry->id);
    const PlantInfo info = dataset.GetPlantInfo();
    if (engine::Text* price = Price.get())
        price->text = Currency::KiloFormat(info.Price());
    if (statsObject)
        statsObject->SetActive(true);
    // A kind without levels counts as earning 0, which the payback label then shows as "-".
    const int32_t income = dataset.LevelCount() > 0 ? dataset.GetPlantLevel(0).M_s : 0;
    if (engine::Text* t = Income.get())
        t->text = IncomeLabel(income);
    if (engine::Text* t = Payback.get())
        t->text = PaybackLabel(info.Price(), income);
    if (engine::Text* name = TreeName.get())
        name->text = info.Name();
    buy->interactable = economy::CanBuy(GameManager::Instance()->GameState().Money, info.Price());
}

int64_t ShopMenu::PaybackSeconds(int32_t price, int32_t income) {
    return economy::PaybackSeconds(price, income);
}

std::string ShopMenu::IncomeLabel(int32_t income) {
    std::string label = "+";
    label.append(Currency::PerSecond(income));
    return label;
}

std::string ShopMenu::PaybackLabel(int32_t price, int32_t income) {
    const int64_t seconds = PaybackSeconds(price, income);
    // A negative result means the price is never earned back. A price of 500 at 10 per second
    // gives 50 seconds, and 505 gives 51.
    return seconds < 0 ? "-" : ShortDuration(seconds);
}

void ShopMenu::UpdateScrollLock() {
    engine::HorizontalSnapScroll* carousel = Carousel();
    if (carousel == nullptr)
        return;
    const bool locked =
        GameManager::Instance()->GameTutorialManager()->IsStage(GameTutorialManager::States::Map07);
    carousel->horizontalScroll = !locked;
    carousel->SetEnabled(!locked);
    // Only switches the arrows off. Switching them on is left to UpdateButton, which knows the
    // ends of the list; if it does so during the lock, the next frame undoes it.
    if (locked) {
        SetInteractable(previous, false);
        SetInteractable(next, false);
    }
}

void ShopMenu::UpdateButton() {
    engine::HorizontalSnapScroll* carousel = Carousel();
    if (carousel == nullptr)
        return;
    const int n = carousel->CurrentPage();
    // Counts active children only, to match the carousel's page numbers: with active, inactive,
    // active, the third child has position 1. Only the item on the current page renders every
    // frame.
    int position = 0;
    for (engine::GameObject* item : carousel->ChildObjects()) {
        if (!item->activeSelf())
            continue;
        if (auto* view = item->GetComponentInChildren<engine::UIModelView>(true))
            view->renderEveryFrame = position == n;
        ++position;
    }
    // With four entries last is 3: page 0 allows only next, pages 1 and 2 allow both, and page 3
    // allows only previous.
    const int last = static_cast<int>(Catalogue().size()) - 1;
    if (n == last) {
        SetInteractable(next, false);
        if (n > 0)
            SetInteractable(previous, true);
    } else {
        SetInteractable(next, true);
        SetInteractable(previous, n > 0);
    }
}

void ShopMenu::CanPurchase(bool value) {
    // Stored even when there is no buy button, because the browse hint in UpdatePurchaseInfo
    // depends on it.
    _canPurchase = value;
    engine::Button* buy = Purchase.get();
    if (buy == nullptr)
        return;
    if (auto* image = buy->gameObject().GetComponent<engine::Image>())
        image->SetEnabled(value);
    buy->SetEnabled(value);
}

void ShopMenu::OnPurchase() {
    PlantSORef entry = CurrentEntry();
    if (!entry || entry->id == -1)
        return;
    GameManager* hub = GameManager::Instance();
    // The shop is meant to open only with a pending tile, but the price is taken before the
    // tile is looked up: without one (or with its ground gone) nothing is bought, so no money
    // can vanish.
    const auto& pending = hub->PlantManager()->GetPlantBuilding();
    if (!pending || !pending->ground)
        return;
    const int32_t price = PlantDatabase::GetPlantDataset(entry->id).GetPlantInfo().Price();
    GameState& state = hub->GameState();
    // Checked again at the press, since the button's state dates from the last frame update. Every
    // check that can refuse the purchase comes before the money is changed.
    if (!economy::CanBuy(state.Money, price))
        return;
    state.Money = economy::AfterPurchase(state.Money, price);
    SpawnPlant(entry);
}

// Looks the tile up again because it can be called without OnPurchase's checks. Without a tile
// nothing is planted, yet the main menu still opens and the build is still finished.
void ShopMenu::SpawnPlant(const PlantSORef& plantSO) {
    GameManager* hub = GameManager::Instance();
    PlantManager* plants = hub->PlantManager();
    if (const auto& pending = plants->GetPlantBuilding(); pending && pending->ground)
        hub->PlantSpawnManager()->SpawnPlant(plantSO, pending->ground->transform(),
                                             pending->localPosition, true);
    hub->MenuManager()->DisplayMainMenu();
    // Comes last, after the pending tile has been read for the spawn.
    plants->PlantBuildFinished();
}

void ShopMenu::NextClicked() {
    if (engine::HorizontalSnapScroll* carousel = Carousel())
        carousel->NextScreen();
    // Refreshes the arrows at once; the onSnapFinished listener does it again when the carousel
    // settles.
    UpdateButton();
}

void ShopMenu::PreviousClicked() {
    if (engine::HorizontalSnapScroll* carousel = Carousel())
        carousel->PreviousScreen();
    UpdateButton();
}

}  // namespace game
