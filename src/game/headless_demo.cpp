#include "game/headless_demo.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <ostream>

namespace unpark {
namespace {

// A whole number from the game's state, if it has one under `key`.
std::optional<int> StateNumber(const std::string& state_json, const char* key) {
  const auto state = nlohmann::json::parse(state_json, nullptr, false);
  if (!state.is_object() || !state.contains(key) || !state[key].is_number_integer())
    return std::nullopt;
  return state[key].get<int>();
}

std::string NumberText(std::optional<int> number) {
  return number ? std::to_string(*number) : std::string("?");
}

// The level as the HUD names it for the player: "Level 1" for the first, "Bonus level" at
// a bonus stage.
std::string LevelName(const std::string& state_json) {
  const auto state = nlohmann::json::parse(state_json, nullptr, false);
  const std::string label = state.is_object() ? state.value("levelLabel", "") : "";
  if (label.rfind("LEVEL ", 0) == 0) return "Level " + label.substr(6);
  if (label == "BONUS LEVEL") return "Bonus level";
  const std::optional<int> level = StateNumber(state_json, "level");
  return "Level " + NumberText(level ? std::optional<int>(*level + 1) : std::nullopt);
}

}  // namespace

HeadlessDemo::HeadlessDemo(ScriptHost& host, ScriptRunner& runner, std::ostream& out)
    : host_(host), runner_(runner), out_(out) {}

bool HeadlessDemo::Press(std::string_view name) {
  const auto names = host_.ButtonNames();
  if (std::find(names.begin(), names.end(), name) == names.end()) return false;
  return host_.PressButton(name);
}

bool HeadlessDemo::AdvertShowing() const {
  const auto state = nlohmann::json::parse(host_.StateJson(), nullptr, false);
  return state.is_object() && state.value("adShowing", false);
}

bool HeadlessDemo::GoToNextLevel() {
  // The win panel's buttons come once its coins are counted in.
  const int frames = ScriptRunner::FramesFor(waits_.nextLevel);
  bool pressed = false;
  for (int frame = 0; frame < frames && !runner_.Interrupted(); ++frame) {
    if ((pressed = Press("next"))) break;
    runner_.RunFrames(1);
  }
  // A bonus stage ahead waits for the player to pick it in its menu.
  if (pressed && runner_.WaitForPlayableLevelAsAPlayer(waits_.nextLevel)) return true;
  if (runner_.Interrupted()) return false;
  // Where the sequence ends on the main menu, its own play starts the saved level, as the
  // start screen's does.
  return (Press("menu_play") || Press("play")) &&
         runner_.WaitForPlayableLevelAsAPlayer(waits_.nextLevel);
}

void HeadlessDemo::PrintLevel(const std::string& level, const AutoplayResult& result) {
  const std::string state = host_.StateJson();
  out_ << level << ": won with " << result.moves << " moves; "
       << NumberText(StateNumber(state, "coins")) << " coins" << std::endl;
}

bool HeadlessDemo::PressPlayOnStartScreen() {
  // The start screen opens input once it has appeared.
  const int frames = ScriptRunner::FramesFor(waits_.startScreen);
  for (int frame = 0; frame < frames && !host_.InputEnabled() && !runner_.Interrupted(); ++frame)
    runner_.RunFrames(1);
  return Press("play");
}

void HeadlessDemo::PlayLevel(HeadlessDemoResult& result) {
  const std::string level = LevelName(host_.StateJson());
  const AutoplayResult won = runner_.Autoplay();
  if (!won.won) {
    if (!runner_.Interrupted()) result.error = level + ": " + won.message;
    return;
  }
  ++result.levelsWon;
  const std::optional<int> coins = StateNumber(host_.StateJson(), "coins");
  runner_.RunSeconds(waits_.reward);
  // The interstitial after a win holds the game, and the reward's credit, until it closes.
  const int frames = ScriptRunner::FramesFor(waits_.advert);
  for (int frame = 0; frame < frames && !runner_.Interrupted(); ++frame) {
    if (!AdvertShowing() && StateNumber(host_.StateJson(), "coins") != coins) break;
    runner_.RunFrames(1);
  }
  PrintLevel(level, won);
}

HeadlessDemoResult HeadlessDemo::Run(int levels) {
  HeadlessDemoResult result;
  out_ << "Headless demo: autoplaying " << levels << " levels (Ctrl-C stops)." << std::endl;
  if (!PressPlayOnStartScreen() && !runner_.Interrupted())
    result.error = "the start screen's play button could not be pressed";
  while (result.ok() && !runner_.Interrupted() && result.levelsWon < levels) {
    PlayLevel(result);
    if (!result.ok() || runner_.Interrupted()) break;
    if (result.levelsWon < levels && !GoToNextLevel() && !runner_.Interrupted())
      result.error = "the next level did not start";
  }
  result.interrupted = runner_.Interrupted();
  return result;
}

}  // namespace unpark
