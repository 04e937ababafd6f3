#pragma once

// The move budget of a bonus stage and the text that shows it. For now it holds the
// budget and the text's state; spending moves and the more-moves offer come with the
// move limit itself. It also hands the level flow the coin rewards of the level assets.

#include <string>

#include "platform/scene/component.h"

namespace unpark {

struct BonusLevel_Tries;
struct Levels_Reward;

class NumberOfTries final : public ComponentOf<NumberOfTries> {
 public:
  // A screen text: whether it shows, and what it reads.
  struct Text {
    bool active = false;
    std::string text;
    void SetActive(bool shown) { active = shown; }
  };

  // The first instance made; later ones do not replace it.
  static NumberOfTries* Instance;

  // Moves left at the current bonus stage; may go below 0.
  int TriesForThisLevel = 0;
  // Reads "Tries " and the moves left.
  Text Show_Tries_Text;

  // The coins each level number pays, and the move budget of each bonus stage.
  const ::unpark::Levels_Reward& Levels_Reward() const;
  const BonusLevel_Tries& Tries() const;

  // The budget of the bonus stage about to be played, by how many bonus stages are won.
  // Past the end of the budget list the last budget is used again.
  void TriesFunctionality();
  // A routine: 0.1 s later the text shows the moves left at that moment.
  Routine DelayInText();
  void RefreshText();

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace unpark
