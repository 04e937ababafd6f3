#pragma once

// The bonus-level menu: a row of entries, each locked or unlocked, and the persisted
// count of unlocked entries ("Unlocked_Bonus_Levels", flushed as soon as it grows). Each
// reached bonus stage unlocks one more entry; an unlocked entry starts its level with the
// transition, on the move budget of the bonus stage when played at one.
//
// Entry k is the k-th button of `Levels`: child 0 shows while it is locked, child 1 once
// it is unlocked; the BonusLevelEntry on its object names the database level it starts.

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class Button;
class EnvironmentController;
class GameObject;

class UnlockBonusLevels final : public ComponentOf<UnlockBonusLevels> {
 public:
  static const ComponentFields& Fields();
  static constexpr const char* kUnlockedKey = "Unlocked_Bonus_Levels";

  // Scene data.
  std::vector<Button*> Levels;
  int TotalLevels = 20;
  GameObject* BonusLevelPanel = nullptr;
  GameObject* Panel = nullptr;

  int UnlockedLevels() const { return unlockedLevels_; }

  void StartFunction_Logic();
  void UnlockNextLevel();
  void OnClick_LoadLevel(int index);
  // A routine: 0.1 s later the move-limit text shows the moves left at that moment.
  Routine DelayInText();
  void OnClick_BonusButton();
  void Off_Panel();

  void Start() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  // Entries the menu manages: never more than the buttons it has.
  int EntryCount() const;

  EnvironmentController* environmentController = nullptr;
  int unlockedLevels_ = 0;
};

}  // namespace unpark
