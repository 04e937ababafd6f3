/*
 * Plays parsed script commands on a game through its host and reports how the run ended. Run hands
 * them in order to Execute and stops at the first outcome other than kFinished. Game time passes
 * through Frame, which advances the host and counts into `frames_`, the clock that waits and
 * autoplay measure their limits against. Autoplay waits for a level, then swipes car after car,
 * judging each swipe by the host's car list. Once the interrupt flag is set Frame does nothing, so
 * a loop waiting on `frames_` has to test the flag itself or it would spin.
 */
#include "game/script_runner.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "game/autoplay_planner.h"
#include "platform/log/debug_log.h"

namespace unpark {

ScriptRunner::ScriptRunner(ScriptHost& host, LogCapture& log, std::ostream& out)
    : host_(host), log_(log), out_(out) {}

// The negated test turns NaN into 0 frames too, along with zero and negative times.
int ScriptRunner::FramesFor(float seconds) {
  // Scripts are checked against the limit; the clamp keeps any other caller from wrapping.
  if (!(seconds > 0.0f)) return 0;
  const double clamped = std::clamp(static_cast<double>(seconds), 0.0, ScriptCommand::kMaxSeconds);
  // Rounds because a float time can sit just under a whole frame: 0.7f times 60 is about 41.999999
  // and has to give 42. At the limit, 35791394 s make 2147483640 frames, which still fits an int.
  return static_cast<int>(std::lround(clamped * kFramesPerSecond));
}

bool ScriptRunner::Interrupted() const {
  return interrupt_ != nullptr && interrupt_->load();
}

void ScriptRunner::Frame() {
  if (Interrupted()) return;
  host_.RunFrame();
  ++frames_;
}

void ScriptRunner::RunFrames(int count) {
  for (int i = 0; i < count && !Interrupted(); ++i) Frame();
}

void ScriptRunner::RunSeconds(float seconds) {
  RunFrames(FramesFor(seconds));
}

// Pointer events wait for the next frame's input phase, so the frame between press and release
// keeps the two from arriving in the same phase.
void ScriptRunner::Tap(Vec2 point) {
  host_.PointerDown(point);
  Frame();
  host_.PointerUp(point);
  Frame();
}

// At least one step is made, so a drag of 0 s still sends a drag event at the end point. The
// default 0.2 s gives 12 steps and 14 frames in all, counting one for the press and one for the
// release.
void ScriptRunner::Drag(Vec2 from, Vec2 to, float seconds) {
  const int steps = std::max(1, FramesFor(seconds));
  host_.PointerDown(from);
  Frame();
  for (int i = 1; i <= steps && !Interrupted(); ++i) {
    host_.PointerDrag(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
    Frame();
  }
  // The finger always lifts, so an interrupted drag leaves no press behind.
  host_.PointerUp(to);
  Frame();
}

// True says that the drag was sent, not that the car moved; MakeAMove finds that out afterwards.
// The start point is read once, so the finger keeps to its line even if the car starts driving
// under it.
bool ScriptRunner::Swipe(int index, ScreenDirection direction) {
  if (index < 0 || index >= host_.LiveCarCount()) return false;
  const std::optional<Vec2> point = host_.CarScreenPoint(index);
  if (!point) return false;
  Drag(*point, *point + ScreenDirectionVector(direction) * kSwipePixels,
       ScriptCommand::kDefaultDragSeconds);
  return true;
}

// A missing car is an error in the script (kError), while an arrow that cannot be pressed is a
// failure of the game's state (kFailed). The frames run by Tap deliver the selection before the
// arrow is pressed.
ScriptOutcome ScriptRunner::TapMove(const ScriptCommand& command) {
  const int index = command.count;
  const std::optional<Vec2> point =
      index >= 0 && index < host_.LiveCarCount() ? host_.CarScreenPoint(index) : std::nullopt;
  if (!point)
    return {ScriptStatus::kError, command.line,
            "no live car " + std::to_string(index) + " on the screen (there are " +
                std::to_string(host_.LiveCarCount()) + ")"};
  Tap(*point);
  // The selected car's arrows are the buttons "move_" and the direction.
  const char* arrow = "move_up";
  if (command.direction == ScreenDirection::kDown) arrow = "move_down";
  if (command.direction == ScreenDirection::kLeft) arrow = "move_left";
  if (command.direction == ScreenDirection::kRight) arrow = "move_right";
  if (!host_.PressButton(arrow))
    return {ScriptStatus::kFailed, command.line,
            "tap-move: car " + std::to_string(index) + " shows no arrow \"" + arrow +
                "\" (it drives along the other axis, or cannot be selected now)"};
  Frame();
  return {};
}

// `done` is tested before the limit, so a condition that already holds costs no frame, and one
// that comes true on the very last frame still counts.
template <class Done>
bool ScriptRunner::WaitUntil(float seconds, Done done) {
  const long long end = frames_ + FramesFor(seconds);
  while (!done()) {
    if (frames_ >= end || Interrupted()) return false;
    Frame();
  }
  return true;
}

// Cars on the lot, rather than the win flag, tell that a level is in play: a level started
// from the menus after a bonus stage is played with the win flag still raised.
bool ScriptRunner::LevelPlayable() const {
  return host_.InputEnabled() && host_.LiveCarCount() > 0;
}

// The win flag alone is not enough, since it can stay raised while a level is played; the lot has
// to be empty as well.
bool ScriptRunner::LevelWon() const {
  return host_.LiveCarCount() == 0 && host_.LevelWonOrIdle();
}

// A leaving car stops counting as soon as it is marked finishing, though the host may still list
// it. MakeAMove reads that drop as a successful swipe.
int ScriptRunner::CarsInLot() const {
  const auto cars = host_.PlannerCars();
  return static_cast<int>(std::count_if(cars.begin(), cars.end(),
                                        [](const PlannerCar& car) { return !car.finishing; }));
}

bool ScriptRunner::WaitForPlayableLevel(float seconds) {
  return WaitUntil(seconds, [this] { return LevelPlayable(); });
}

bool ScriptRunner::WaitForPlayableLevelAsAPlayer(float seconds) {
  // The condition acts as well as tests: the menu presses are repeated before each frame until a
  // level opens, so their result can be ignored.
  return WaitUntil(seconds, [this] {
    if (LevelPlayable()) return true;
    PickNewestBonusLevel();
    return false;
  });
}

// The menu's entries are "bonus_" and their number; only unlocked ones can be pressed.
bool ScriptRunner::PickNewestBonusLevel() {
  host_.PressButton("bonus_menu");
  constexpr std::string_view kPrefix = "bonus_";
  int newest = -1;
  for (const std::string& name : host_.ButtonNames()) {
    // A bare "bonus_" has to be dropped here: its empty number would pass the digit test and make
    // std::stoi throw. "bonus_menu" passes here and falls at the digit test.
    if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0) continue;
    const std::string number = name.substr(kPrefix.size());
    if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    // At most three digits, which keeps std::stoi within range.
    if (number.size() < 4) newest = std::max(newest, std::stoi(number));
  }
  // Counts down because the highest entries may be locked: with 9 the highest and 7 the newest
  // unlocked, 9 and 8 are refused and 7 is pressed. With no entries `newest` is -1 and the loop is
  // skipped.
  for (int entry = newest; entry >= 0; --entry) {
    if (host_.PressButton(std::string(kPrefix) + std::to_string(entry))) return true;
  }
  return false;
}

std::string ScriptRunner::SecondsText(float seconds) {
  return std::to_string(FramesFor(seconds) / kFramesPerSecond) + " s";
}

void ScriptRunner::MakeAMove(AutoplayResult& result, int& failed_tries, AutoplayPlanner& planner) {
  const auto moves = host_.InputEnabled() ? planner.Moves(host_.LevelSize(), host_.PlannerCars(),
                                                          host_.BlockedCells(), host_.MovingCells())
                                          : std::vector<AutoplayMove>{};
  // A swipe that does not take (a tutorial asks for another, an obstacle moved into the way)
  // counts as failed, and the next try takes the next free move.
  const AutoplayMove* move =
      moves.empty() ? nullptr : &moves[static_cast<std::size_t>(failed_tries) % moves.size()];
  // Counted before the swipe, so a car that starts to leave during the drag itself is still
  // noticed.
  const int in_lot = CarsInLot();
  if (move == nullptr || !Swipe(move->index, move->swipe)) {
    // Nothing to do yet: a leaving car may be in the way, or input is closed for now.
    if (move != nullptr) ++failed_tries;
    // Without this frame `frames_` would stand still and Autoplay's loop could not reach its
    // limit.
    Frame();
    return;
  }
  ++result.moves;
  const auto settled = [&] {
    return LevelWon() || CarsInLot() < in_lot || planner.Settled(host_.PlannerCars());
  };
  if (WaitUntil(limits_.carLeave, settled)) return;
  // On a large lot a car may still be on its way to the edge or to its stop.
  const auto driving = [&] {
    const auto cars = host_.PlannerCars();
    return std::any_of(cars.begin(), cars.end(),
                       [](const PlannerCar& car) { return car.moving && !car.finishing; });
  };
  // The longer wait ends when the move settles or no car drives any more. The second settled()
  // tells these apart: a car that stopped without settling counts as a failed try, so the next
  // call picks another move.
  if (!WaitUntil(limits_.level, [&] { return settled() || !driving(); }) || !settled())
    ++failed_tries;
}

// A car the camera does not show cannot be swiped, by a player or by autoplay.
std::string ScriptRunner::OutOfView() const {
  int unseen = 0;
  for (const PlannerCar& car : host_.PlannerCars()) {
    if (!car.finishing && !host_.CarScreenPoint(car.index)) ++unseen;
  }
  if (unseen == 0) return "";
  return ", " + std::to_string(unseen) + " of them where the camera does not show them";
}

AutoplayResult ScriptRunner::Autoplay() {
  AutoplayResult result;
  if (!WaitForPlayableLevelAsAPlayer(limits_.levelOpen)) {
    result.message = Interrupted()
                         ? "interrupted"
                         : "no level became playable within " + SecondsText(limits_.levelOpen);
    return result;
  }
  // The change-of-scenery offer covers part of the field; a player takes it first.
  host_.PressButton("accept_environment");
  // A crowded lot gets the time its cars need to drive off one after another.
  const float allowed = std::max(limits_.level, limits_.carLeave * static_cast<float>(CarsInLot()));
  // With the default limits, 100 cars get 300 s, or 18000 frames, while 60 or fewer get the plain
  // 180 s. The limit is tested between moves, so a long last move can run past it.
  const long long give_up = frames_ + FramesFor(allowed);
  int failed_tries = 0;
  AutoplayPlanner planner;
  while (!LevelWon()) {
    if (Interrupted()) {
      result.message = "interrupted";
      return result;
    }
    if (frames_ >= give_up) {
      result.message = "gave up after " + SecondsText(allowed) + " with " +
                       std::to_string(CarsInLot()) + " cars still in the lot" + OutOfView();
      return result;
    }
    MakeAMove(result, failed_tries, planner);
  }
  result.won = true;
  return result;
}

// The names are looked up after a refusal, to tell a known button that is hidden or off (kFailed)
// from a misspelt one (kError).
ScriptOutcome ScriptRunner::Press(const ScriptCommand& command) {
  if (host_.PressButton(command.text)) return {};
  const auto names = host_.ButtonNames();
  if (std::find(names.begin(), names.end(), command.text) != names.end())
    return {ScriptStatus::kFailed, command.line,
            "button \"" + command.text + "\" cannot be pressed now (hidden or switched off)"};
  std::string message = "unknown button \"" + command.text + "\"; the buttons are:";
  for (const std::string& button : names) message += " " + button;
  return {ScriptStatus::kError, command.line, message};
}

ScriptOutcome ScriptRunner::Execute(const ScriptCommand& command) {
  const auto fail = [&](ScriptStatus status, std::string message) {
    return ScriptOutcome{status, command.line, std::move(message)};
  };
  switch (command.kind) {
    case ScriptCommandKind::kFrames:
      RunFrames(command.count);
      break;
    case ScriptCommandKind::kWait:
      RunSeconds(command.seconds);
      break;
    case ScriptCommandKind::kPress:
      if (ScriptOutcome pressed = Press(command); pressed.status != ScriptStatus::kFinished)
        return pressed;
      break;
    case ScriptCommandKind::kBack:
      if (!host_.Back()) return fail(ScriptStatus::kQuit, "");
      break;
    case ScriptCommandKind::kTap:
      Tap(command.from);
      break;
    case ScriptCommandKind::kDrag:
      Drag(command.from, command.to, command.seconds);
      break;
    case ScriptCommandKind::kSwipe:
      if (!Swipe(command.count, command.direction))
        return fail(ScriptStatus::kError, "no live car " + std::to_string(command.count) +
                                              " (there are " +
                                              std::to_string(host_.LiveCarCount()) + ")");
      break;
    case ScriptCommandKind::kZoom:
      host_.Zoom(command.seconds, command.count ? command.from : host_.ScreenSize() * 0.5f);
      break;
    case ScriptCommandKind::kPan:
      host_.Pan(command.from);
      break;
    case ScriptCommandKind::kTapMove:
      if (ScriptOutcome moved = TapMove(command); moved.status != ScriptStatus::kFinished)
        return moved;
      break;
    case ScriptCommandKind::kAutoplay: {
      const AutoplayResult result = Autoplay();
      // An interrupted autoplay is not a loss: it falls through to the interrupt test after the
      // switch.
      if (!result.won && !Interrupted())
        return fail(ScriptStatus::kFailed, "autoplay: " + result.message);
      if (result.won) out_ << "autoplay: won with " << result.moves << " moves" << std::endl;
      break;
    }
    case ScriptCommandKind::kState:
      out_ << "STATE " << host_.StateJson() << std::endl;
      break;
    case ScriptCommandKind::kBackground:
      host_.AppBackground();
      break;
    case ScriptCommandKind::kForeground:
      host_.AppForeground();
      break;
    case ScriptCommandKind::kExpect: {
      const bool seen = log_.ContainsFragment(command.text);
      // Cleared on a miss as well as a hit, so the next expect sees just the lines logged after
      // this one.
      log_.Clear();
      if (!seen)
        return fail(ScriptStatus::kFailed, "expected a log line containing \"" + command.text +
                                               "\" since the last expect");
      break;
    }
    case ScriptCommandKind::kQuit:
      return fail(ScriptStatus::kQuit, "");
  }
  // A command cut short by the flag looks complete up to here. Outcomes returned above, such as a
  // quit, keep their own status even when the flag is set.
  if (Interrupted()) return fail(ScriptStatus::kInterrupted, "interrupted");
  return {};
}

ScriptOutcome ScriptRunner::Run(const std::vector<ScriptCommand>& commands) {
  // Gathered from the whole script up front, because a line logged by an early command may be the
  // one a later expect looks for.
  log_.KeepOnlyMatching(ExpectedTexts(commands));
  for (const ScriptCommand& command : commands) {
    ScriptOutcome outcome = Execute(command);
    if (outcome.status != ScriptStatus::kFinished) return outcome;
  }
  return {};
}

std::vector<std::string> ScriptRunner::ExpectedTexts(const std::vector<ScriptCommand>& commands) {
  std::vector<std::string> texts;
  for (const ScriptCommand& command : commands) {
    if (command.kind == ScriptCommandKind::kExpect) texts.push_back(command.text);
  }
  return texts;
}

}  // namespace unpark
