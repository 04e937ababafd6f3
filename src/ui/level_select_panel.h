#pragma once

// The levels won so far, reached from the start screen: one entry a won level, with its
// number and the stars of its best, each a button named "level_" and the number shown
// ("level_3" for the level shown as 3, database index 2). An entry plays its level again
// away from the sequence (LevelController::PlayAside); a better win there replaces the
// level's best. `returnDelay` s after that win the start screen comes back with the
// sequence's own level behind it, and this list over it.

#include <string>
#include <vector>

#include "core/types.h"
#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class GameObject;
class Transform;
struct Level;

class LevelSelectPanel final : public ComponentOf<LevelSelectPanel> {
 public:
  static const ComponentFields& Fields();

  // Scene data. The component sits on an object that stays active; `panel` is the screen
  // it opens and closes. The template is a button with a number text and a stars text as
  // its first two children; it is copied once for each won level into `entries`.
  GameObject* panel = nullptr;
  GameObject* entryTemplate = nullptr;
  Transform* entries = nullptr;
  GameObject* emptyText = nullptr;  // shown while no level has been won
  GameObject* startScreen = nullptr;
  int columns = 4;
  Vec2 firstCell{0.0f, 0.0f};  // the first entry's anchored position
  Vec2 cellStep{220.0f, -220.0f};
  std::string starLit = "\u2605";
  std::string starUnlit = "\u2606";
  float returnDelay = 3.0f;
  // The HUD's level label while a won level is played again ("{n}": the number shown).
  std::string levelLabel = "LEVEL {n}";

  void Open();
  // Back to the start screen.
  void Close();
  void PlayWon(int index);
  // Plays `level` away from the sequence the same way, `label` on the HUD; after its win
  // the start screen comes back, with this list over it when `backToList`. `level` must
  // live until then.
  void PlayAside(const Level& level, const std::string& label, bool backToList);
  // Back while a won level is played again: the start screen returns at once. False when
  // none is being played.
  bool LeavePlay();

  void Update() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  void Refresh();
  GameObject& Entry(std::size_t slot);
  void Return();
  // Shows `text` on the HUD's level label; gives what it showed before.
  std::string SetHudLabel(const std::string& text);

  std::vector<GameObject*> made_;
  bool playing_ = false;
  bool returning_ = false;
  bool backToList_ = true;
  std::string sequenceLabel_;  // the HUD's label as the sequence left it
  int round_ = 0;              // a return still waiting for an earlier play gives up
};

}  // namespace unpark
