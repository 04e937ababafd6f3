#pragma once

// The game controller runs the game flow: start-up, the three ways a level comes onto the
// screen, what a win does, which level comes next, skip and replay, and the coin
// rewards. It also exposes the player's progress, read and written through the settings
// store, and the game-state flags that live only as long as the process.
//
// The level sequence: level numbers 0, 1, ..., 32, then 11 to 32 again without end. The
// level numbers 10, 21 and 32 are bonus stages. The database index of the level to play
// follows the level number while the database has a level there; otherwise another level
// is picked at random.

#include <optional>

#include "level/level_result.h"
#include "platform/scene/component.h"

namespace unpark {

struct GameConfigurations;
class LevelDatabase;
struct LevelAssets;
struct Level;
class EventSystem;
class PreferenceStore;
class UnlockBonusLevels;

class GameController final : public ComponentOf<GameController> {
 public:
  static constexpr int kLastLevelNumber = 32;
  // Where the sequence goes on after its last level.
  static constexpr int kWrapLevelNumber = 11;
  // The level text counts on from here once the sequence has wrapped.
  static constexpr int kFirstWrappedLevelText = 33;

  static GameController* instance;

  // The level database and the tuning record of the scene's assets. Before the scene has
  // its assets they are empty, never missing.
  static const ::unpark::LevelDatabase& LevelDatabase();
  static const ::unpark::GameConfigurations& GameConfigurations();
  static const LevelAssets& Assets();
  // Scene data: the assets the controller reads; the scene builder sets them.
  void SetAssets(const LevelAssets* assets) { assets_ = assets; }
  // Scene data: the UI event system the touch handler sends button events through.
  static ::unpark::EventSystem* EventSystem();
  void SetEventSystem(::unpark::EventSystem* eventSystem) { eventSystem_ = eventSystem; }
  // The preference store of the plain integer keys ("DummyText" and the like): the store
  // of the settings in play, or null when none are.
  static PreferenceStore* RawPrefs();

  // The bonus-level menu, looked up when the scene starts.
  UnlockBonusLevels* UnlockBonus_Levels = nullptr;

  // A scene without settings of its own gets them in memory only.
  void Awake() override;
  // Start-up: a reward left unpaid by the last run is credited, the pools are made and the
  // saved level is shown, empty, behind the start screen.
  void Start() override;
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
  static bool StartStage() { return instance && instance->startStage; }
  // True from a win until the next level starts.
  static bool WinStage() { return instance && instance->winStage; }
  // The last level won in this run: its number and database index as played, and the
  // coins it pays. The flow, the win screen and the coin tally all read this one value.
  static std::optional<LevelResult> LastWin();

  // Game state of this run, not saved.
  int TurnsAfterRewardVideo = 0;
  // Set when the sequence wraps after its last level; the next level step consumes it.
  bool After33Levels = false;
  // Set when the sequence wraps; the level text then shows the "DummyText" number.
  bool DummyText = false;

  static bool IsBonusStage(int levelNumber);

  // Level start. A database index without a level falls back to the index the next-level
  // step would pick, which becomes the saved `ActualLevelId` (with an error line).
  // Shows level `levelId` without a transition: behind the start screen with the logo,
  // otherwise placed at once.
  static void StartLevel(int levelId, bool withLogo);
  // Play begins on the level shown: at a bonus stage the move budget is set, then the
  // objects bounce in and input opens one second later. Its routines run on `instance`.
  static void StartGame();
  // From the win screen to level `levelId` with the field's transition.
  static void StartLevelWithTransition(int levelId);

  // The level was won: the interstitial routine, the win reports, the level numbers
  // advanced (wrapping after the last level), and the reward credited 3.2 s later (twice
  // at a bonus stage).
  void FinishLevel();
  // Adds the field's reward to the balance; the coin bonus of an advert adds it once more.
  // The balance never goes past the most a stored count may hold. The complete panel then
  // shows the total and what the win has paid so far.
  void Single_Reward();
  void Double_Reward();
  // From the win screen on: right after the wrap only the main menu opens; otherwise the
  // field hands over and the next level starts (before a bonus stage, none starts).
  void NextLevel(bool withTransition);
  static void CalculateNextLevel(bool withTransition);
  // Skips the current level once a rewarded advert raised the skip flag; a skip past the
  // last level wraps like a win, and play begins at once.
  void Skip_Finish();
  static void ReplayLevel();
  // For the restart button of the win screen: undoes the last win's advance of both level
  // numbers (after a wrap: back to the last level and the index it was played from) and
  // drops the pending return to the main menu, so the level just won is played again.
  // Without a win to undo, both numbers step back by one, never below 0.
  static void StepBackForReplay();
  static void CollectCoins(int amount);
  // Development jumps: the field is cleared, then the previous or first level is shown.
  static void PrevLevelDev();
  static void FirstLevelDev();
  // A condition offered to the advertisement layer: true after more than 4 turns.
  static bool ExtraInterstitialCondition();

 private:
  // What a win changes and a restart of the level just won puts back.
  struct BeforeWin {
    int current = 0;
    int actual = 0;
    int id = 0;
    bool after33Levels = false;
    bool dummyText = false;
    int dummyTextKey = 0;
  };

  // The reward routine.
  Routine Delay();
  // Hides the move-limit text a moment later.
  Routine Delay_In_Text();
  static void PreviousLevel();
  static void FirstLevel();
  // The level number's own level when the database has it, else another one at random,
  // never `avoid` while there is another to pick.
  static void ChooseActualLevelId(int avoid);
  static const Level* LevelToStart(int levelId);
  static void WrapSequence();
  static void StartWrappedLevelText();
  static void SetLevelNumbers(int current, int actual);
  // The coins level number `levelNumber` pays; 0, with an error line, when none is listed.
  static int RewardFor(int levelNumber);
  static int WinAmountOfCoins();
  static void ShowTotalCoins();
  // A level comes onto the field: whatever the last win left up goes.
  static void LeaveWinState();
  // The reward of a win is saved with the level numbers until it is credited, so a run
  // that ends in between pays it at the next start.
  static void SavePendingReward(int coins);
  static int PendingReward();
  // Adds `coins` to the balance, never past its most; what was added.
  static int CreditCoins(int coins);
  void CreditRewardLeftUnpaid();
  void CollectCars();

  const LevelAssets* assets_ = nullptr;
  ::unpark::EventSystem* eventSystem_ = nullptr;
  bool startStage = false;
  bool winStage = false;
  std::optional<LevelResult> lastWin_;
  int paidForLastWin_ = 0;  // coins credited for `lastWin_` so far
  // The state as it was before the last win, while the win can still be restarted.
  std::optional<BeforeWin> beforeLastWin_;
};

}  // namespace unpark
