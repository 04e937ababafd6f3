#pragma once

// Runs script commands on a running game, at 60 frames a second of game time and as fast
// as the machine allows. It holds no game logic of its own: everything goes through the
// ScriptHost, so a fake host can check the exact input it sends.

#include <atomic>
#include <iosfwd>
#include <string>
#include <vector>

#include "game/autoplay_planner.h"
#include "game/script.h"
#include "game/script_host.h"

namespace unpark {

class LogCapture;

enum class ScriptStatus {
  kFinished,     // every command ran
  kQuit,         // a quit command, or a back that leaves the game
  kFailed,       // an expect did not hold, a button could not be pressed, autoplay lost
  kError,        // a command could not run (an unknown button, no such car)
  kInterrupted,  // asked to stop from outside
};

struct ScriptOutcome {
  ScriptStatus status = ScriptStatus::kFinished;
  int line = 0;         // the command that ended the run; 0 when it ran to the end
  std::string message;  // why it failed or stopped
};

// How long autoplay waits before it gives up, in seconds of game time.
struct AutoplayLimits {
  float levelOpen = 10.0f;  // for a level in play with input open
  float carLeave = 3.0f;    // for a swiped car to start leaving before another try
  float level = 180.0f;     // for the whole level
};

struct AutoplayResult {
  bool won = false;
  int moves = 0;        // swipes made
  std::string message;  // why it did not win
};

class ScriptRunner {
 public:
  static constexpr int kFramesPerSecond = ScriptCommand::kFramesPerSecond;
  static constexpr float kSwipePixels = 120.0f;

  // expect looks at the lines `log` caught since the previous expect (and clears it);
  // state and autoplay print to `out`. While a script runs, `log` keeps only the lines its
  // expects can still find, so a long run does not hold every line it wrote.
  ScriptRunner(ScriptHost& host, LogCapture& log, std::ostream& out);

  // Once `flag` is set, no further frame runs and the run ends as interrupted.
  void SetInterruptFlag(const std::atomic<bool>* flag) { interrupt_ = flag; }
  void SetAutoplayLimits(const AutoplayLimits& limits) { limits_ = limits; }

  ScriptOutcome Run(const std::vector<ScriptCommand>& commands);
  ScriptOutcome Execute(const ScriptCommand& command);

  // The building blocks, also used by the headless demo. Frames stop once interrupted.
  void RunFrames(int count);
  void RunSeconds(float seconds);
  void Tap(Vec2 point);
  // A press at `from`, one drag event a frame along the line for `seconds`, a release at `to`.
  void Drag(Vec2 from, Vec2 to, float seconds);
  // False when there is no live car `index`.
  bool Swipe(int index, ScreenDirection direction);
  // Taps live car `index` to select it, then its arrow toward `direction`.
  ScriptOutcome TapMove(const ScriptCommand& command);
  // Waits for a playable level, then plays a shortest win one swipe at a time, each time
  // waiting until the swiped car has stopped or starts to leave, until the level is won.
  // Gives up after the limits.
  AutoplayResult Autoplay();
  // Runs frames until a level's cars are on the lot with input open; false when `seconds`
  // pass first.
  bool WaitForPlayableLevel(float seconds);
  // The same wait, going on the way a player would where no level starts by itself: at a
  // bonus stage waiting for its menu, the menu is opened and its newest unlocked entry
  // picked.
  bool WaitForPlayableLevelAsAPlayer(float seconds);
  // Opens the bonus menu if its panel offers it, and presses the newest entry that can be
  // pressed; false when no entry could be.
  bool PickNewestBonusLevel();

  bool Interrupted() const;
  long long FramesRun() const { return frames_; }

  static int FramesFor(float seconds);
  // The texts the script's expects look for.
  static std::vector<std::string> ExpectedTexts(const std::vector<ScriptCommand>& commands);

 private:
  void Frame();
  // Runs frames until `done()` holds (true) or `seconds` have passed (false).
  template <class Done>
  bool WaitUntil(float seconds, Done done);
  bool LevelPlayable() const;
  bool LevelWon() const;
  // One autoplay step: a swipe and the wait for its car to leave, or one frame.
  void MakeAMove(AutoplayResult& result, int& failed_tries, AutoplayPlanner& planner);
  static std::string SecondsText(float seconds);
  int CarsInLot() const;
  // ", N of them where the camera does not show them" for the cars still on the lot that
  // lie off the screen, or nothing.
  std::string OutOfView() const;
  ScriptOutcome Press(const ScriptCommand& command);

  ScriptHost& host_;
  LogCapture& log_;
  std::ostream& out_;
  const std::atomic<bool>* interrupt_ = nullptr;
  AutoplayLimits limits_;
  long long frames_ = 0;
};

}  // namespace unpark
