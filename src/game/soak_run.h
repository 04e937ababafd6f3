#pragma once

// The soak: plays level after level of the real game scene, headless, the way a restless
// player would: solver moves mixed with random swipes, hammer strikes and obstacle
// removals, store purchases, adverts of every kind (on an ad network that fails, calls
// back late and calls back twice), the app sent to the background and back, and the
// game torn down and started again over the same data directory. After every frame it
// holds the game to the rules of SoakChecks, and every level must end within a bounded
// number of frames. Each start checks the saved state against the commit journal in the
// data directory, so a run killed from outside is checked by the next one.

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/autoplay_planner.h"
#include "game/soak_checks.h"
#include "platform/log/debug_log.h"

namespace unpark {

class CommitJournal;
class GameScene;
class ScriptRunner;
class SqlitePreferenceStore;
class SoakHost;

struct SoakOptions {
  int levels = 200;
  unsigned seed = 1;
  std::filesystem::path assetsDir;
  std::filesystem::path dataDir;
  // The soak's ad network, in the assets.
  std::string adNetworkFile = "ads/ad_network_soak.json";
  // Seconds of game time a level may take, from the moment it is playable (or replayed:
  // the soak replays a level twice at most) to its end.
  float levelSeconds = 300.0f;
  // Seconds of game time from one level's end to the next one's start.
  float betweenSeconds = 60.0f;
  // Print every action as it is taken.
  bool trace = false;
};

struct SoakSummary {
  int levels = 0;
  long long frames = 0;
  int moves = 0;
  int solverMoves = 0;
  int strikes = 0;
  int removals = 0;
  int purchases = 0;
  int adsShown = 0;
  int adsFailed = 0;
  int restarts = 0;
  int violations = 0;
  long long credited = 0;
  long long spent = 0;
  long rssStartKb = 0;  // once the first scene has started
  long rssEndKb = 0;
  // Set when the run could not go on at all (broken assets, no data directory).
  std::string error;
};

class SoakRun {
 public:
  SoakRun(SoakOptions options, std::ostream& out);
  ~SoakRun();
  SoakRun(const SoakRun&) = delete;
  SoakRun& operator=(const SoakRun&) = delete;

  // Once `flag` is set the run ends after the frame in play.
  void SetInterruptFlag(const std::atomic<bool>* flag) { interrupt_ = flag; }

  SoakSummary Run();

  static std::string SummaryLine(const SoakSummary& summary);
  // The commit journal's file in a data directory.
  static std::filesystem::path JournalPath(const std::filesystem::path& data_dir);

 private:
  bool Open();
  void Close();
  void Restart();
  void AfterFrame();
  void Violation(const std::string& what);
  bool Stopped() const;

  // One level: reach it, play it to its end. False once the run cannot go on.
  bool NextLevel();
  bool ReachPlayableLevel();
  bool LevelEnded(int level) const;
  void PlayLevel();
  void AfterWin();
  std::string TouchesOnCars() const;

  // The actions.
  void SolverMove();
  void RandomSwipe();
  void HammerStrike();
  void RemoveObstacles();
  void Purchase();
  void AdvertForReward();
  void BackgroundAndBack();
  void Idle();
  void ClosePanels();
  bool Press(std::string_view button);
  void Trace(const std::string& action);
  int Chance(int below);

  SoakOptions options_;
  std::ostream& out_;
  const std::atomic<bool>* interrupt_ = nullptr;
  std::mt19937 random_;
  SoakChecks checks_;
  SoakSummary summary_;
  LogCapture log_;
  std::unique_ptr<SqlitePreferenceStore> sqlite_;
  std::unique_ptr<CommitJournal> journal_;
  std::unique_ptr<GameScene> game_;
  std::unique_ptr<SoakHost> host_;
  std::unique_ptr<ScriptRunner> runner_;
  AutoplayPlanner planner_;
  int level_ = 0;  // the level number in play, for the reports
  int printed_ = 0;
  // What has been reported in the level in play, so a fault that lasts is told once.
  std::set<std::string> reported_;
  bool fatal_ = false;
  bool inputOpen_ = false;  // as the trace last told it
};

}  // namespace unpark
