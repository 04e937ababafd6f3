/*
 * Runs the coin store from opening the panel to handing over what was bought. Start restores the
 * owned trails from the preference store and records the buttons' own colours; while the panel is
 * visible, Update redraws balance, selection and greying from the game's current state. Purchases
 * go through Pay, and goods are granted only after it returns true. Trail ownership is held twice,
 * as a flag for this run and as a saved key for the next, and both are written on purchase.
 */
#include "ui/store_manager.h"

#include "flow/game_controller.h"
#include "flow/game_settings_prefs.h"
#include "level/level_controller.h"
#include "platform/log/debug_log.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace unpark {
namespace {

void SetShown(GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

// An index outside the list gives 0, the same as a price of 0, so ShowPrices writes it as FREE.
int PriceAt(const std::vector<StorePrice>& prices, int index) {
  return index >= 0 && index < static_cast<int>(prices.size())
             ? prices[static_cast<std::size_t>(index)].coins
             : 0;
}

// How a greyed item is drawn: its colour darkened and faded.
constexpr Color kOutOfReach{0.55f, 0.55f, 0.55f, 0.6f};

}  // namespace

// The number in the key counts from one: k = 1 gives "Owned_Particle_2". Saved ownership is found
// by this exact text, so changing its form would lose trails already bought.
std::string Store_Manager::OwnedTrailKey(int k) {
  return "Owned_Particle_" + std::to_string(k + 1);
}

void Store_Manager::Start() {
  if (Particle_Button) Particle_Button->gameObject().SetActive(true);
  if (Gadget_Button) Gadget_Button->gameObject().SetActive(true);
  ShowTab(true);
  SetShown(Store_Panel, false);
  ShowBalance(GameController::Total_CoinsCount());
  const PreferenceStore* store = GameSettingsPrefs::Store();
  // Starts at 1 because trail 0 has no saved key. A missing store leaves the trails unowned.
  for (int k = 1; k < kTrailCount; ++k) {
    if (store && store->GetInt(OwnedTrailKey(k)) == 1) MarkOwned(k);
  }
  ShowPrices();
  // The colours are taken once, here, before ShowReach has greyed anything. Taking them again from
  // a greyed button would record the dark colours as its own.
  TakeShades(Hurdle_Buy_Button);
  TakeShades(Hammer_Buy_Button);
  for (Button* button : Child_Deactivate) TakeShades(button);
  SetShown(Not_Enough_Coins, false);
}

void Store_Manager::Update() {
  // Tests the whole hierarchy, so a panel that is switched on under a hidden parent is not
  // refreshed either.
  if (!Store_Panel || !Store_Panel->activeInHierarchy()) return;
  ShowBalance(GameController::Total_CoinsCount());
  ShowSelection();
  ShowReach();
}

void Store_Manager::ShowReach() {
  const int balance = GameController::Total_CoinsCount();
  // Strictly less, matching the test in Pay: a balance of 100 against a price of 100 stays bright
  // and can buy.
  Grey(Hurdle_Buy_Button, balance < PriceAt(Hurdle_Remove_BuyCoin_Index, 0));
  Grey(Hammer_Buy_Button, balance < Hammer_BuyCoin_Index);
  // The first trail is always at hand, an owned one is selected for free.
  for (int k = 1; k < kTrailCount && k < static_cast<int>(Child_Deactivate.size()); ++k) {
    // The loop is bounded by the button list as well as kTrailCount, since Fields does not fix how
    // many trail buttons the scene lists.
    const bool owned = isParticle_Purchased[static_cast<std::size_t>(k)];
    Grey(Child_Deactivate[static_cast<std::size_t>(k)],
         !owned && balance < PriceAt(Particle_BuyCoin_Index, k));
  }
}

// Walks the button and everything below it with an explicit stack instead of recursion. Each image
// and text gets its own entry tagged with the button, so an object carrying both adds two entries.
// The order of the walk does not matter, as Grey looks entries up by button.
void Store_Manager::TakeShades(Button* button) {
  if (!button) return;
  std::vector<Transform*> open{&button->transform()};
  while (!open.empty()) {
    Transform& at = *open.back();
    open.pop_back();
    if (Image* image = at.gameObject().GetComponent<Image>())
      shades_.push_back({button, image, nullptr, image->color});
    if (Text* text = at.gameObject().GetComponent<Text>())
      shades_.push_back({button, nullptr, text, text->color});
    for (int child = 0; child < at.childCount(); ++child) open.push_back(&at.GetChild(child));
  }
}

// Computes from the recorded colour, never from the one on screen, so calling it every frame does
// not darken the item further. A recorded red of 0.8 is drawn as 0.8 * 0.55 = 0.44 each time, and
// alpha 1 as 0.6. Because both states are rewritten on every call, a colour set elsewhere on these
// images and texts is overwritten while the store is open.
void Store_Manager::Grey(Button* button, bool out_of_reach) {
  for (const Shade& shade : shades_) {
    if (!button || shade.button != button) continue;
    const Color c = shade.color;
    const Color shown = out_of_reach ? Color{c.r * kOutOfReach.r, c.g * kOutOfReach.g,
                                             c.b * kOutOfReach.b, c.a * kOutOfReach.a}
                                     : c;
    if (shade.image) shade.image->color = shown;
    if (shade.text) shade.text->color = shown;
  }
}

void Store_Manager::ShowNotEnoughCoins() {
  if (!Not_Enough_Coins) return;
  // Shown afresh, so its own timer starts again from a second press.
  Not_Enough_Coins->SetActive(false);
  Not_Enough_Coins->SetActive(true);
}

void Store_Manager::ShowPrices() {
  const auto write = [](Text* text, int price) {
    if (text) text->text = price == 0 ? "FREE" : std::to_string(price);
  };
  write(Hurdle_Price_Text, PriceAt(Hurdle_Remove_BuyCoin_Index, 0));
  write(Hammer_Price_Text, Hammer_BuyCoin_Index);
  for (int k = 0; k < kTrailCount && k < static_cast<int>(Child_Deactivate.size()); ++k) {
    Button* button = Child_Deactivate[static_cast<std::size_t>(k)];
    // The price is written on the first child, so a button without children has nowhere to show it
    // and GetChild(0) must not be reached. A first child without a text is skipped inside `write`.
    if (!button || button->transform().childCount() == 0) continue;
    write(button->transform().GetChild(0).gameObject().GetComponent<Text>(),
          PriceAt(Particle_BuyCoin_Index, k));
  }
}

void Store_Manager::ShowSelection() {
  const int selected = GameController::Particle_Pref_Id();
  // A mark's position in the list is its trail number: with trail 2 selected the third mark shows
  // and the others hide. An id past the end of the list hides them all.
  for (std::size_t k = 0; k < Selected_Marks.size(); ++k) {
    if (Selected_Marks[k]) Selected_Marks[k]->SetActive(static_cast<int>(k) == selected);
  }
}

void Store_Manager::ShowTab(bool trails) {
  SetShown(Particle_Panel, trails);
  SetShown(Gadget_Panel, !trails);
}

void Store_Manager::OnClick_Store_Button() {
  SetShown(Store_Panel, true);
  // The store opens on the trails tab whichever tab was showing when it closed.
  ShowTab(true);
  ShowBalance(GameController::Total_CoinsCount());
  ShowSelection();
  // Refreshed here as well as in Update, so the panel is current as soon as it opens.
  ShowReach();
}

void Store_Manager::OnClick_Particle_Button() {
  ShowTab(true);
}

void Store_Manager::OnClick_Gadget_Button() {
  ShowTab(false);
}

void Store_Manager::OnClick_Cross_Button() {
  SetShown(Store_Panel, false);
  // The note is an object of its own and is hidden here too, so that it does not outlast the
  // store.
  SetShown(Not_Enough_Coins, false);
}

// The message also switches the check: when it is empty the price is taken whatever the balance.
// Otherwise a short balance returns false before anything is changed, and the caller must then
// grant nothing. With 500 coins and a price of 200, 300 is stored and shown.
bool Store_Manager::Pay(int price, std::string_view tooPoor) {
  if (!tooPoor.empty() && GameController::Total_CoinsCount() < price) {
    Debug::Log(tooPoor);
    ShowNotEnoughCoins();
    return false;
  }
  const int balance = GameController::Total_CoinsCount() - price;
  GameController::SetTotal_CoinsCount(balance);
  ShowBalance(balance);
  return true;
}

void Store_Manager::ShowBalance(int balance) {
  balanceText = std::to_string(balance);
  if (Balance_Text) Balance_Text->text = balanceText;
}

void Store_Manager::OnClick_BuyCoin_Store_HurdleRemove(int /*Hurdle_Index*/) {
  // Payment comes first; a refusal leaves before the booster is added.
  if (!Pay(PriceAt(Hurdle_Remove_BuyCoin_Index, 0), "Particle_Not Enough Coins")) return;
  Debug::Log("Save" + std::to_string(GameController::Total_CoinsCount()));
  Debug::Log("Save_001" + balanceText);
  if (LevelController::instance) LevelController::instance->AddHurdles(1);
}

void Store_Manager::OnClick_BuyCoin_Store_Hammer() {
  if (!Pay(Hammer_BuyCoin_Index, "Hammer_Not Enough Coins")) return;
  Debug::Log("Save" + std::to_string(GameController::Total_CoinsCount()));
  Debug::Log("Save_001" + balanceText);
  if (LevelController::instance) {
    LevelController::instance->AddHammers(1);
    LevelController::instance->LeaveHammerMode();
  }
}

void Store_Manager::OnClick_BuyCoin_Store_Particle(int k) {
  // Redrawn here because BuyOrSelectTrail returns from several places, and each of them then ends
  // with the right mark shown.
  BuyOrSelectTrail(k);
  ShowSelection();
}

void Store_Manager::BuyOrSelectTrail(int k) {
  // This range check also guards the index into isParticle_Purchased below and in MarkOwned.
  if (k < 0 || k >= kTrailCount) return;
  if (k == 0) {
    // The first trail is always at hand; its price is charged unchecked.
    Pay(PriceAt(Particle_BuyCoin_Index, 0), "");
    Debug::Log("Save" + std::to_string(GameController::Total_CoinsCount()));
    Debug::Log("Save_001" + balanceText);
    GameController::SetParticle_Pref_Id(0);
    return;
  }
  // Tested before Pay, which is what keeps an owned trail from being charged again.
  if (isParticle_Purchased[static_cast<std::size_t>(k)]) {
    GameController::SetParticle_Pref_Id(k);  // owned: selected again, free
    return;
  }
  // The logged number counts from one: a refused k = 3 logs "Not Enough Coins_4".
  if (!Pay(PriceAt(Particle_BuyCoin_Index, k), "Not Enough Coins_" + std::to_string(k + 1))) {
    return;
  }
  // Reached only once the price is paid. The flag takes effect at once, and the saved 1 is what
  // Start reads to restore it.
  MarkOwned(k);
  if (PreferenceStore* store = GameSettingsPrefs::Store()) store->SetInt(OwnedTrailKey(k), 1);
  GameController::SetParticle_Pref_Id(k);
}

// Sets the flag before looking for a button, so a trail without one still counts as owned. The
// index is not checked here: callers must pass 0 to kTrailCount - 1, as Start and BuyOrSelectTrail
// do.
void Store_Manager::MarkOwned(int k) {
  isParticle_Purchased[static_cast<std::size_t>(k)] = true;
  if (k >= static_cast<int>(Child_Deactivate.size())) return;
  Button* button = Child_Deactivate[static_cast<std::size_t>(k)];
  if (!button) return;
  Transform& tag = button->transform();
  // Stops at the children that exist, so a tag made of a single object works too.
  for (int child = 0; child < 2 && child < tag.childCount(); ++child) {
    tag.GetChild(child).gameObject().SetActive(false);
  }
}

void Store_Manager::RemapReferences(const CloneMap& map) {
  map.Remap(Particle_Button);
  map.Remap(Gadget_Button);
  map.Remap(Particle_Panel);
  map.Remap(Gadget_Panel);
  map.Remap(Store_Panel);
  for (Button*& button : Child_Deactivate) map.Remap(button);
  map.Remap(Balance_Text);
  map.Remap(Hurdle_Price_Text);
  map.Remap(Hammer_Price_Text);
  for (GameObject*& mark : Selected_Marks) map.Remap(mark);
  map.Remap(Hurdle_Buy_Button);
  map.Remap(Hammer_Buy_Button);
  map.Remap(Not_Enough_Coins);
  // The recorded shades hold pointers as well. Left out, a copied store would go on colouring the
  // source's images and texts. A new reference member needs a line in this method too.
  for (Shade& shade : shades_) {
    map.Remap(shade.button);
    map.Remap(shade.image);
    map.Remap(shade.text);
  }
}

const ComponentFields& Store_Manager::Fields() {
  using S = Store_Manager;
  // No price above what a balance can hold, so a purchase never leaves its range.
  constexpr int kMostCoins = GameSettingsPrefs::kMaxCount;
  // Built once and shared by every store. The check on the trail prices demands exactly
  // kTrailCount entries, so in data that passes it PriceAt finds a real price for every trail. The
  // remover list only has to be non-empty, because just its entry 0 is read.
  static const ComponentFields fields{
      field::Reference("Particle_Button", &S::Particle_Button),
      field::Reference("Gadget_Button", &S::Gadget_Button),
      field::Reference("Particle_Panel", &S::Particle_Panel).Required(),
      field::Reference("Gadget_Panel", &S::Gadget_Panel).Required(),
      field::Reference("Store_Panel", &S::Store_Panel).Required(),
      field::RecordList("Hurdle_Remove_BuyCoin_Index", &S::Hurdle_Remove_BuyCoin_Index, "a price",
                        "prices", {field::Int("coins", &StorePrice::coins).Within(0, kMostCoins)}),
      field::Int("Hammer_BuyCoin_Index", &S::Hammer_BuyCoin_Index).Within(0, kMostCoins),
      field::RecordList("Particle_BuyCoin_Index", &S::Particle_BuyCoin_Index, "a price", "prices",
                        {field::Int("coins", &StorePrice::coins).Within(0, kMostCoins)}),
      field::ReferenceList("Child_Deactivate", &S::Child_Deactivate),
      field::Reference("Balance_Text", &S::Balance_Text),
      field::Reference("Hurdle_Price_Text", &S::Hurdle_Price_Text),
      field::Reference("Hammer_Price_Text", &S::Hammer_Price_Text),
      field::ReferenceList("Selected_Marks", &S::Selected_Marks),
      field::Reference("Hurdle_Buy_Button", &S::Hurdle_Buy_Button),
      field::Reference("Hammer_Buy_Button", &S::Hammer_Buy_Button),
      field::Reference("Not_Enough_Coins", &S::Not_Enough_Coins),
      field::Check<S>(
          "Particle_BuyCoin_Index",
          [](const S& store) { return store.Particle_BuyCoin_Index.size() == kTrailCount; },
          "the store needs a price for each of its 6 trails"),
      field::Check<S>(
          "Hurdle_Remove_BuyCoin_Index",
          [](const S& store) { return !store.Hurdle_Remove_BuyCoin_Index.empty(); },
          "the store needs an obstacle-remover price"),
  };
  return fields;
}

}  // namespace unpark
