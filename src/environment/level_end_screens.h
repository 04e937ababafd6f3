#pragma once

// The screens around the end of a level, on the playing field's object: opening the win
// panel with the level's reward, the level-complete panel and its sound, the coin total
// text, the hand-over to the next level and the return to the main menu.
//
// For now it does the plain steps and records the rest: the bonus-menu unlock and the
// change-of-scenery offer of the hand-over come with the panels themselves. The coin
// reward of the level just won comes with each call; the screens keep none of it.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class AudioSource;
class EnvironmentController;
class GameObject;
struct Level;

class LevelEndScreens final : public ComponentOf<LevelEndScreens> {
 public:
  static const ComponentFields& Fields();
  // The screens of `field`, or null when the field (or its screens) is missing.
  static LevelEndScreens* Of(const EnvironmentController* field);

  // Scene data: the level-complete, main-menu and more-moves panels, and the
  // level-complete sound.
  GameObject* Complete_Panel = nullptr;
  GameObject* BackToMainMenu = nullptr;
  GameObject* More_MovesPanel = nullptr;
  AudioSource* Complete_Sound = nullptr;
  // The coins of this level, and the coin total shown on the level-complete panel.
  std::string Level_Reward_Text;
  std::string Total_Reward_Text;

  // Input closes, the win panel comes up for `level` with its reward.
  void ShowWinPanel(const Level& level, int amountOfCoins);
  // The hand-over to the next level: the complete panel goes, the roads open a second
  // later, the waypoint markers move to the new level number, the reward is tallied.
  void CollectCoins(int amountOfCoins);
  // Back to the main menu: the roads close, the fail panel goes, the menu panel shows.
  void BackToMainMenu_Panel();

  int ShowWinPanelCount() const { return show_win_count_; }
  const Level* LastWinLevel() const { return last_win_level_; }
  int CollectCoinsCount() const { return collect_count_; }
  int BackToMainMenuCount() const { return main_menu_count_; }

  void Awake() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  EnvironmentController* field_ = nullptr;
  int show_win_count_ = 0;
  const Level* last_win_level_ = nullptr;
  int collect_count_ = 0;
  int main_menu_count_ = 0;
};

}  // namespace unpark
