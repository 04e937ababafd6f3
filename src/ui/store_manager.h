#pragma once

// The coin store: a panel over the field with two tabs. The gadgets tab sells one more
// obstacle remover or hammer a purchase; the trails tab sells the six exhaust trails,
// the chosen one driving off behind every car. Prices and the trail buttons are scene data.
//
// Every purchase is saved at once: the balance, the booster counts and which trails are
// owned (so a bought trail is never charged again, and selecting it later is free). The
// first trail is selected without a balance check and costs its price, 0 in the shipped
// scene. A balance too small for a price writes a line to the debug log, changes nothing
// and shows the player a short "not enough coins"; while the store is open, what the
// balance cannot pay for is greyed.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class Button;
class GameObject;
class Image;
class Text;

// A price in the store's scene data.
struct StorePrice {
  int coins = 0;
};

class Store_Manager final : public ComponentOf<Store_Manager> {
 public:
  static const ComponentFields& Fields();
  static constexpr int kTrailCount = 6;
  // The saved key of trail k (1 to 5): 1 once it is owned.
  static std::string OwnedTrailKey(int k);

  // Scene data: the tabs, their pages and the panel.
  Button* Particle_Button = nullptr;
  Button* Gadget_Button = nullptr;
  GameObject* Particle_Panel = nullptr;
  GameObject* Gadget_Panel = nullptr;
  GameObject* Store_Panel = nullptr;
  // Scene data: prices in coins. Only the first remover price is used.
  std::vector<StorePrice> Hurdle_Remove_BuyCoin_Index;
  int Hammer_BuyCoin_Index = 0;
  std::vector<StorePrice> Particle_BuyCoin_Index;
  // Scene data: the trail buttons; an owned trail's button hides its first two children
  // (its price tag). A text on the first child shows the trail's price.
  std::vector<Button*> Child_Deactivate;
  // Scene data, each may be left out: the texts that show the balance and the two booster
  // prices, and a mark per trail shown on the selected one.
  Text* Balance_Text = nullptr;
  Text* Hurdle_Price_Text = nullptr;
  Text* Hammer_Price_Text = nullptr;
  std::vector<GameObject*> Selected_Marks;
  // Scene data, each may be left out: the two booster buy buttons, greyed (as the trail
  // buttons are) while the balance is short of their price, yet still pressable; and the
  // note shown when a purchase finds too few coins, which hides itself after a moment.
  Button* Hurdle_Buy_Button = nullptr;
  Button* Hammer_Buy_Button = nullptr;
  GameObject* Not_Enough_Coins = nullptr;

  // Trail k+1 is owned. The first trail is always at hand and has no flag of its own.
  std::array<bool, kTrailCount> isParticle_Purchased{};
  // The balance as the store shows it.
  std::string balanceText;

  void Start() override;
  // While the store is open its balance and selection follow the game's: a reward that
  // lands meanwhile shows at once.
  void Update() override;
  void RemapReferences(const CloneMap& map) override;

  void OnClick_Store_Button();
  void OnClick_Particle_Button();
  void OnClick_Gadget_Button();
  void OnClick_Cross_Button();
  // Buys one obstacle remover; which remover button was pressed does not matter.
  void OnClick_BuyCoin_Store_HurdleRemove(int Hurdle_Index);
  // Buys one hammer, and leaves hammer mode.
  void OnClick_BuyCoin_Store_Hammer();
  // Buys trail `Particle_Index` (0 to 5), or selects it when it is owned.
  void OnClick_BuyCoin_Store_Particle(int Particle_Index);

 private:
  // Takes `price` from the balance; false, with `tooPoor` logged, when it is short.
  bool Pay(int price, std::string_view tooPoor);
  void ShowBalance(int balance);
  void MarkOwned(int k);
  void ShowTab(bool trails);
  void BuyOrSelectTrail(int k);
  void ShowPrices();
  void ShowSelection();
  // Greys every item the balance cannot pay for, and restores the others.
  void ShowReach();
  void Grey(Button* button, bool out_of_reach);
  void ShowNotEnoughCoins();

  // Takes the scene's own colour of every image and text on `button` and below it.
  void TakeShades(Button* button);

  // The scene's own colour of each image or text of a greyable button, taken when the
  // store starts.
  struct Shade {
    Button* button = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
    Color color;
  };
  std::vector<Shade> shades_;
};

}  // namespace unpark
