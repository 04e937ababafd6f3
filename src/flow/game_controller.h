#pragma once

// The game controller: the player's progress, read and written through the settings
// store, and the game-state flags that live only as long as the process.

#include "platform/scene/component.h"

namespace unpark {

struct GameConfigurations;
class LevelDatabase;
struct LevelAssets;

class GameController final : public ComponentOf<GameController> {
 public:
  static GameController* instance;

  // The level database and the tuning record of the scene's assets. Before the scene has
  // its assets they are empty, never missing.
  static const ::unpark::LevelDatabase& LevelDatabase();
  static const ::unpark::GameConfigurations& GameConfigurations();
  static const LevelAssets& Assets();
  // Scene data: the assets the controller reads; the scene builder sets them.
  void SetAssets(const LevelAssets* assets) { assets_ = assets; }

  void Awake() override;
  void OnDestroy() override;

  // The level number in the persisted sequence, counted from 0.
  static int CurrentLevelId();
  static void SetCurrentLevelId(int value);
  // The bonus-stage counter: how many levels were won at a bonus stage.
  static int Id();
  static void SetId(int value);
  // Kept in the store; the game has no use for it.
  static int Dummy_LevelId();
  static void SetDummy_LevelId(int value);
  // The coin balance the player sees and spends.
  static int Total_CoinsCount();
  static void SetTotal_CoinsCount(int value);
  // The index in the level database of the level to play.
  static int ActualLevelId();
  static void SetActualLevelId(int value);
  // A second coin tally that level-end coin collection adds to.
  static int CoinsCount();
  static void SetCoinsCount(int value);
  // The chosen exhaust trail.
  static int Particle_Pref_Id();
  static void SetParticle_Pref_Id(int value);
  // Obstacle removers and hammers left, as saved at their last use.
  static int Hurdle_Counter_Id();
  static void SetHurdle_Counter_Id(int value);
  static int Hammer_Counter_Id();
  static void SetHammer_Counter_Id(int value);

  // True from start-up until play first begins.
  static bool StartStage() { return startStage; }
  // True from a win until a level is started with the transition.
  static bool WinStage() { return winStage; }

  static inline int TurnsAfterRewardVideo = 0;
  // Set when the sequence wraps after its last level; the next level step consumes it.
  static inline bool After33Levels = false;
  // Set when the sequence wraps; the level text then shows the "DummyText" number.
  static inline bool DummyText = false;

  // Puts every flag back to its value at launch.
  static void ResetFlags();

 private:
  const LevelAssets* assets_ = nullptr;
  static inline bool startStage = false;
  static inline bool winStage = false;
};

}  // namespace unpark
