#pragma once

// The HUD's move count, and what a win's moves are measured against. A move is a swipe
// that moved a car: it drove and stopped on another cell, or it drove off the lot. A swipe
// that only bumps a car against its neighbour moves nothing and counts nothing; a car the
// hammer takes, or one put back without driving, counts nothing either.
//
// Each time the level's cars are spawned (a level starts, the HUD's replay), and whenever
// another level comes onto the field, the count
// starts again from 0, and once the cars stand on the lot the fewest moves the level needs
// is asked of `optimumOf`; the wiring answers it from the solver. At a win `RecordWin` saves the
// best.

#include <functional>
#include <optional>
#include <vector>

#include "core/types.h"
#include "flow/level_bests.h"
#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class MovableController;
class Text;
struct Level;

class MoveCounter final : public ComponentOf<MoveCounter> {
 public:
  static const ComponentFields& Fields();

  // Scene data: the number on the HUD, and how many moves over the optimum still earn two
  // stars.
  Text* movesText = nullptr;
  int starMargin = 2;

  // The fewest moves that win `level`, or none when that is not known.
  std::function<std::optional<int>(const Level&)> optimumOf;
  // A level from outside the database (the daily lot) keeps its best under `keys` while it
  // is on the field.
  void KeepBestOf(const Level& level, BestKeys keys);

  int Moves() const { return moves_; }
  std::optional<int> Optimum() const { return optimum_; }
  // The database index of the level on the field, or -1 before there is one.
  int LevelIndex() const { return levelIndex_; }
  // The saved best of the level on the field.
  std::optional<LevelBest> Best() const;
  // The level was won with the moves counted: saved as its best when it beats the saved
  // one. Gives this win's stars and the best as it now stands.
  struct Win {
    int moves = 0;
    int stars = 0;
    LevelBest best;
  };
  Win RecordWin();

  void Update() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  struct TrackedCar {
    const MovableController* car = nullptr;
    Vec3 rest{0.0f};       // where it last stood still
    bool driving = false;  // it has driven since it stood at `rest`
    bool left = false;     // it is leaving the lot, its move counted
  };

  void StartRound();
  void AskOptimum();
  void Track();
  TrackedCar& Tracked(const MovableController& car);
  void ShowCount();

  int spawns_ = -1;
  int moves_ = 0;
  int shown_ = -1;
  const Level* level_ = nullptr;
  int levelIndex_ = -1;
  std::optional<BestKeys> keys_;  // where the best of the level on the field is kept
  const Level* asideLevel_ = nullptr;
  BestKeys asideKeys_;
  std::optional<int> optimum_;
  bool optimumAsked_ = false;
  std::vector<TrackedCar> cars_;
};

}  // namespace unpark
