#pragma once

// The screens around the end of a level, on the playing field's object: the scene-start
// reports, the coin total refreshed every frame, the win panel with the level's reward
// and the coins it counts, the coin bonus, the panels of the level flow and the hand-over
// to the next level.
//
// The win panel's buttons show once the counted coins reach the reward, or after
// `buttonsTimeout` seconds whatever the coins do, so a coin that never lands never
// leaves the player without a way on. Leaving the level cancels its coins. A scene with a
// complete panel never shows them: that panel covers the win panel 3.2 s after the win,
// before the buttons could be pressed, and offers the bonus itself; input opens when the
// buttons would have come.

#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"
#include "platform/tween/tween_manager.h"

namespace unpark {

class AudioSource;
class EnvironmentController;
class GameObject;
class Text;
class UnlockBonusLevels;
struct Level;

class LevelEndScreens final : public ComponentOf<LevelEndScreens> {
 public:
  static const ComponentFields& Fields();
  // The screens of `field`, or null when the field (or its screens) is missing.
  static LevelEndScreens* Of(const EnvironmentController* field);

  // Scene data: the panels the flow shows and hides, the texts and the complete sound.
  GameObject* Complete_Panel = nullptr;
  GameObject* BackToMainMenu = nullptr;
  GameObject* More_MovesPanel = nullptr;
  GameObject* UnlockBonusLevel_Panel = nullptr;
  GameObject* BonusButton_Panel = nullptr;
  // The complete panel's own coin-bonus button, which goes with the win panel's once granted.
  GameObject* CoinsBonus_Button = nullptr;
  AudioSource* Complete_Sound = nullptr;
  Text* Level_Reward_Text = nullptr;
  Text* Total_Reward_Text = nullptr;
  Text* Update_Total_Reward_Text = nullptr;
  float buttonsTimeout = 3.0f;

  // Found when the scene starts.
  UnlockBonusLevels* unlockBonusLevels = nullptr;

  // The reward of the level just won, and the level-end coins counted so far.
  int winAmountOfCoins = 0;
  int collectedAmount = 0;

  // Input closes, the win panel comes up for `level` with its reward.
  void ShowWinPanel(const Level& level, int amountOfCoins);
  // One level-end coin reached the gather point.
  void CollectCoin();
  // The coin-bonus button: a rewarded advert is asked for; its grant is `GetX3Click`.
  // Without an advert service the grant comes at once.
  void Add_More_Coins();
  // The coin bonus, once per win, also once the player has left the win screen; both
  // bonus buttons go once granted.
  void GetX3Click();
  // The hand-over to the next level: the complete panel goes, the roads open a second
  // later, a bonus stage ahead unlocks a menu entry, a bonus stage behind offers the next
  // scenery, the markers move to the new level number and the reward is tallied.
  void CollectCoins(int amountOfCoins);
  void ShowTotalReward(int total);
  // The coins the win has paid, once credited.
  void ShowLevelReward(int coins);
  // Back to the main menu: the roads close, the fail panel goes, the menu panel shows.
  void BackToMainMenu_Panel();
  void OnUnlockBonusLevel_Panel();
  void OpenBonusButton_Panel();
  void OnClick_CrossButton();
  // A level picked in the bonus menu takes the field: the main menu, the bonus menu, its
  // unlock notice and the level-end panels all go, so none of them covers the level.
  void CloseMenus();
  // A level comes onto the field or is left: the win's coins stop counting, the
  // more-moves offer goes.
  void LeaveLevel();

  void Awake() override;
  void Start() override;
  void Update() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  Routine HideTriesTextSoon();
  void ShowButtonsOnce();

  EnvironmentController* field_ = nullptr;
  Tween buttonsTimer_;
  bool buttonsShown_ = false;
  bool bonusGranted_ = false;
};

}  // namespace unpark
