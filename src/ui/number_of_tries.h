#pragma once

// The move budget of a bonus stage and the text that shows it ("Tries " and the moves
// left). Every press on a car at a bonus stage spends a move; the press that reaches 0
// raises the more-moves offer. It also hands the level flow the coin rewards of the level
// assets.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

struct BonusLevel_Tries;
struct Levels_Reward;
class Text;

class NumberOfTries final : public ComponentOf<NumberOfTries> {
 public:
  static const ComponentFields& Fields();
  // The moves a rewarded advert for more moves grants.
  static constexpr int kMovesPerAdvert = 10;

  // The first instance made; later ones do not replace it.
  static NumberOfTries* Instance;

  // Moves left at the current bonus stage; may go below 0.
  int TriesForThisLevel = 0;
  // Scene data: the move-limit text; the callers switch it on and off.
  Text* Show_Tries_Text = nullptr;

  // The coins each level number pays, and the move budget of each bonus stage.
  const ::unpark::Levels_Reward& Levels_Reward() const;
  const BonusLevel_Tries& Tries() const;

  // The budget of the bonus stage about to be played, by how many bonus stages are won.
  // Past the end of the budget list the last budget is used again.
  void TriesFunctionality();
  // The reward of an advert watched for more moves: 10 more, shown 0.1 s later, and the
  // more-moves offer goes.
  void GiveMore_Moves();
  // The more-moves panel's button: asks for the advert; without an advert service the
  // reward comes at once.
  void OnClick_GetMore_Moves();
  // A routine: 0.1 s later the text shows the moves left at that moment.
  Routine DelayInText();
  void RefreshText();
  void ShowTriesText(bool shown);

  // What the text shows now.
  bool TriesTextShown() const;
  std::string TriesText() const;

  void Awake() override;
  void OnDestroy() override;
  void RemapReferences(const CloneMap& map) override;
};

}  // namespace unpark
