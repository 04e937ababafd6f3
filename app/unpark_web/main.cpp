// Unpark in a browser page: the same scene, window and input path as the desktop game,
// driven by the page's frame callback. The page's script (web/unpark.js) mounts the saved
// progress from IndexedDB at /data before this starts, and writes it back after the
// frames that changed it.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/game_scene.h"
#include "game/script.h"
#include "game/script_runner.h"
#include "game/window_game.h"
#include "platform/audio/vibration_service.h"
#include "platform/log/debug_log.h"
#include "platform/scene/scene.h"
#include "platform/time/game_time.h"

namespace {

constexpr const char* kAssets = "/assets";
constexpr const char* kData = "/data";

struct WebGame {
  std::unique_ptr<unpark::GameScene> scene;
  std::unique_ptr<unpark::WindowGame> window;
  unpark::LogCapture log;
  double lastMs = 0.0;
  int cssWidth = 0;
  int cssHeight = 0;
  double pixelRatio = 0.0;
  std::string reply;  // what the last call from the page returns
};

// The phone's vibration motor, where the browser has one.
class NavigatorVibration final : public unpark::VibrationService {
 public:
  void Vibrate(int milliseconds) override {
    const std::string call =
        "navigator.vibrate && navigator.vibrate(" + std::to_string(milliseconds) + ")";
    emscripten_run_script(call.c_str());
  }
};

WebGame* g_game = nullptr;

// The page's layout box and pixel ratio, as the page has them now.
void PageSize(int& width, int& height, double& ratio) {
  width = EM_ASM_INT({ return Math.max(1, Math.round(window.innerWidth)); });
  height = EM_ASM_INT({ return Math.max(1, Math.round(window.innerHeight)); });
  ratio = emscripten_get_device_pixel_ratio();
}

// The canvas fills the page at the device's pixel ratio: sized again when the phone turns
// or the browser's bars come and go.
void FitToPage(WebGame& game) {
  int width = 0, height = 0;
  double ratio = 1.0;
  PageSize(width, height, ratio);
  if (width == game.cssWidth && height == game.cssHeight && ratio == game.pixelRatio) return;
  game.cssWidth = width;
  game.cssHeight = height;
  game.pixelRatio = ratio;
  SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), width, height);
}

// The page's safe-area insets (CSS pixels), into drawable pixels from the bottom-left.
void ApplySafeArea(WebGame& game) {
  const double ratio = game.pixelRatio;
  const double top = EM_ASM_DOUBLE({ return Module.unparkInset("top"); });
  const double bottom = EM_ASM_DOUBLE({ return Module.unparkInset("bottom"); });
  const double left = EM_ASM_DOUBLE({ return Module.unparkInset("left"); });
  const double right = EM_ASM_DOUBLE({ return Module.unparkInset("right"); });
  const auto w = static_cast<float>(game.cssWidth * ratio);
  const auto h = static_cast<float>(game.cssHeight * ratio);
  game.window->SetSafeArea(
      {static_cast<float>(left * ratio), static_cast<float>(bottom * ratio)},
      {w - static_cast<float>(right * ratio), h - static_cast<float>(top * ratio)});
}

void Frame(void* arg) {
  auto& game = *static_cast<WebGame*>(arg);
  const double now = emscripten_get_now();
  const double elapsed = game.lastMs > 0.0 ? now - game.lastMs : 1000.0 / 60.0;
  game.lastMs = now;
  const int before_w = game.cssWidth, before_h = game.cssHeight;
  FitToPage(game);
  // Held between a millisecond and a fifteenth of a second, as on the desktop: a page
  // that was away does not play the time it missed in one step.
  constexpr auto kPerSecond = unpark::GameTime::kTicksPerSecond;
  const auto ticks = std::clamp<std::int64_t>(
      static_cast<std::int64_t>(elapsed * kPerSecond / 1000.0), kPerSecond / 1000, kPerSecond / 15);
  game.window->Step(ticks);
  if (before_w != game.cssWidth || before_h != game.cssHeight) ApplySafeArea(game);
  EM_ASM({ Module.unparkFrameDone(); });
}

// STATE with each car's screen point in the page's CSS pixels from the top-left.
std::string PageState(WebGame& game) {
  nlohmann::json state = nlohmann::json::parse(game.window->StateJson(), nullptr, false);
  if (state.is_discarded()) return "{}";
  const double ratio = game.pixelRatio > 0.0 ? game.pixelRatio : 1.0;
  for (auto& car : state["cars"]) {
    auto& screen = car["screen"];
    if (!screen.is_array()) continue;
    screen = {screen[0].get<double>() / ratio, game.cssHeight - screen[1].get<double>() / ratio};
  }
  return state.dump();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* unpark_state() {
  if (!g_game) return "null";
  g_game->reply = PageState(*g_game);
  return g_game->reply.c_str();
}

// Runs runner script lines; what the runner printed, then a last line "status N".
EMSCRIPTEN_KEEPALIVE const char* unpark_run(const char* lines) {
  if (!g_game) return "status 1\n";
  std::ostringstream out;
  const unpark::ScriptParseResult parsed = unpark::ParseScript(lines ? lines : "");
  for (const auto& error : parsed.errors) out << "error: " << error.Format() << "\n";
  int status = 2;
  if (parsed.ok()) {
    unpark::ScriptRunner runner(*g_game->window, g_game->log, out);
    const unpark::ScriptOutcome outcome = runner.Run(parsed.commands);
    status = outcome.status == unpark::ScriptStatus::kFinished ||
                     outcome.status == unpark::ScriptStatus::kQuit
                 ? 0
                 : 1;
    if (!outcome.message.empty()) out << outcome.message << "\n";
  }
  out << "status " << status << "\n";
  g_game->reply = out.str();
  return g_game->reply.c_str();
}

// With "?stats": every frame's CPU time so far (logic, physics and draw
// submission, as the desktop's --frame-stats), in milliseconds, as JSON.
EMSCRIPTEN_KEEPALIVE const char* unpark_frame_stats() {
  if (!g_game) return "{}";
  const unpark::FrameTimes& cpu = g_game->window->cpuFrameTimes();
  g_game->reply = nlohmann::json{{"cpuMs", cpu.ms}}.dump();
  return g_game->reply.c_str();
}

// The page was hidden or is going away: everything the player did is saved first.
EMSCRIPTEN_KEEPALIVE void unpark_background(int hidden) {
  if (!g_game) return;
  if (hidden) {
    g_game->window->AppBackground();
  } else {
    g_game->window->AppForeground();
    g_game->lastMs = 0.0;  // the time away is not played
  }
}

}  // extern "C"

int main() {
  unpark::Debug::SetConsoleLines(unpark::Debug::ConsoleLines::kWarningsAndErrors);
  auto game = std::make_unique<WebGame>();
  unpark::GameSceneBuild build = unpark::GameScene::Build(kAssets, kData);
  for (const auto& warning : build.warnings)
    std::fprintf(stderr, "warning: %s\n", warning.Format().c_str());
  for (const auto& error : build.errors)
    std::fprintf(stderr, "error: %s\n", error.Format().c_str());
  if (!build.ok()) {
    EM_ASM({ Module.unparkFailed("The game's files are damaged."); });
    return 1;
  }
  game->scene = std::move(build.scene);
  // "?dev" shows the developer panel with its level jumps, as --dev does on the desktop.
  if (EM_ASM_INT({ return new URLSearchParams(location.search).has('dev') ? 1 : 0; }))
    game->scene->ShowDeveloperPanel();
  unpark::WindowGameOptions options;
  options.frameStats =
      EM_ASM_INT({ return new URLSearchParams(location.search).has('stats') ? 1 : 0; });
  PageSize(options.size.x, options.size.y, game->pixelRatio);
  unpark::WindowGame::Opened opened = unpark::WindowGame::Open(*game->scene, kAssets, options);
  for (const auto& problem : opened.problems)
    std::fprintf(stderr, "error: %s\n", problem.Format().c_str());
  if (!opened.game) {
    std::fprintf(stderr, "error: %s\n", opened.error.c_str());
    EM_ASM({ Module.unparkFailed("This browser cannot draw the game (WebGL 2 is needed)."); });
    return 1;
  }
  game->window = std::move(opened.game);
  game->scene->scene().AddService<unpark::VibrationService>(std::make_unique<NavigatorVibration>());
  game->pixelRatio = 0.0;  // fitted on the first frame
  g_game = game.release();
  EM_ASM({ Module.unparkStarted(); });
  emscripten_set_main_loop_arg(Frame, g_game, 0, false);
  return 0;
}
