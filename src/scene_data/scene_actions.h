#pragma once

// The actions a scene file can bind to a button's click or to the end of the camera's
// start-up zoom, by name:
//
//   play               the start screen's play (the touch handler's OnPlayClick)
//   restart            replay the level just won (the touch handler's OnClick_Restart)
//   next               on from the level-complete panel to the next level, with the transition
//   replay             the HUD's replay: the cars bounce back in
//   skip               the HUD's skip, as a granted rewarded advert does: the skip flag is
//                      raised, then the skip runs
//   devFirstLevel, devPreviousLevel, devNextLevel, devHidePanel
//                      the developer panel's level jumps, and hiding the panel
//   loadBonusLevel     a bonus-menu entry: starts the level its BonusLevelEntry names
//   openPanel          shows the panel the button's PanelTarget names
//   openBonusMenu      from the bonus-unlocked panel to the bonus-menu panel
//   openBonusButtonPanel, closeBonusMenu
//                      show the bonus-menu panel; close it back to the main menu
//   coinsBonus         the win panel's coin bonus (a rewarded advert's grant)
//   moreMoves          the more-moves panel's offer (a rewarded advert's grant)
//   hideBonusLevelPanel, offBonusPanel
//                      the bonus menu's own panels
//   acceptEnvironment  take the change-of-scenery offer
//   showStartPanel     show the start panel over the field
//   openLevelSelect, closeLevelSelect
//                      the list of won levels, from the start screen; and back to it
//   openInput          open the input switch
//   closePanel         hide the object the button sits on (its parent): a panel's close button
//   removeHurdle       the obstacle-remover booster
//   hammer             the hammer booster: hammer mode, and markers on the cars
//   rewardedHurdle     the obstacle-remover panel's advert: one more remover, panel closed
//   rewardedHammer     the hammer panel's advert: one more hammer, panel closed
//   openStore          the coin store, on its trails tab
//   storeTrails, storeGadgets, closeStore   the store's tabs and its close button
//   buyRemover, buyHammer                   one more obstacle remover or hammer for coins
//   buyTrail0 ... buyTrail5                 buy (or select, when owned) an exhaust trail
//
// An action finds what it acts on when it runs, so a binding outlives nothing: with the
// scene or the object gone it does nothing.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace unpark {

class GameObject;

class SceneActions {
 public:
  using Action = std::function<void()>;

  static std::vector<std::string_view> Names();
  // The action `name` for a binding on `owner`; none for an unknown name.
  static std::optional<Action> Make(std::string_view name, const GameObject& owner);
};

}  // namespace unpark
