#pragma once

// The game in a window: the same game scene, physics, input path and timing as the
// headless runner, drawn with OpenGL every frame, the interface as the scene holds it.
// The mouse's left button and the first finger on a touch screen act as the player's
// finger: every touch goes to the game scene as pointer events (screen y from the bottom),
// where a touch on the interface presses its control and any other reaches the field. While
// a full-screen advert shows, it is drawn over everything and the window's touches are its
// own (see AdOverlay); scripted touches still go to the game scene. R replays,
// Esc quits, F11 switches full screen. Losing focus or being minimised sends the game to the
// background, coming back brings it to the foreground. Quitting saves everything.
//
// It is also a script host over the game scene (`game()`): a script runs in the window
// frame by frame, and with a screenshot file the script runs at full speed in a hidden
// window and only its last frame is drawn and written.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/types.h"
#include "game/game_scene.h"
#include "game/script_host.h"
#include "level/asset_problem.h"

namespace unpark {

class AdOverlay;
class GlRenderer;
class Scene;
class SdlWindow;
struct WindowEvent;

struct WindowGameOptions {
  Vec2Int size{540, 960};
  bool fullscreen = false;
  std::filesystem::path screenshot;  // write the last frame here and end
  bool frameStats = false;           // print the CPU time per frame at the end
  // The interface's fonts, relative to the assets directory (or absolute).
  std::filesystem::path font = "fonts/DejaVuSans.ttf";
  std::filesystem::path boldFont = "fonts/DejaVuSans-Bold.ttf";
  // The sound clips' folder; empty for the assets' own "sounds".
  std::filesystem::path sounds;
};

// Mean and 99th percentile of a set of frame times, in milliseconds.
struct FrameTimes {
  std::vector<double> ms;
  double Mean() const;
  double Percentile(double p) const;
};

class WindowGame final : public FrameHost {
 public:
  struct Opened {
    std::unique_ptr<WindowGame> game;    // null when it did not open
    std::string error;                   // why not
    std::vector<AssetProblem> problems;  // broken interface assets, if that was why
  };

  // Opens the window over a built game scene, which must outlive it.
  static Opened Open(GameScene& game, const std::filesystem::path& assets_dir,
                     const WindowGameOptions& options);
  // Why no window can show here, or empty where one may: asked before the game is built.
  static std::string NoDisplay();
  ~WindowGame() override;
  WindowGame(const WindowGame&) = delete;
  WindowGame& operator=(const WindowGame&) = delete;

  // Once set, a closed window stops a script the way Ctrl-C does.
  void SetStopFlag(std::atomic<bool>* stop) { stop_ = stop; }
  // Plays until the player quits; saves on the way out. The exit status.
  int Play();
  // One turn of play for a host that calls back once a frame (a browser page): the
  // window's events, then a frame of `real_ticks`. False once the player asked to quit.
  bool Step(std::int64_t real_ticks);
  // One frame of a replay, `real_ticks` long, drawn and held to its length in real time
  // (except for screenshots). The window's own events reach the game no more: the replay
  // brings the recorded ones. False once the player asked to quit.
  bool ReplayFrame(std::int64_t real_ticks);
  // The part of the window clear of notches and rounded corners, in drawable pixels
  // from the bottom-left.
  void SetSafeArea(Vec2 min, Vec2 max);
  // Ends a scripted run: writes the screenshot and the frame figures when asked, saves.
  // `status` comes back unless the screenshot could not be written.
  int Finish(int status);

  std::string Describe() const;  // the driver, GL version, MSAA and vsync in one line
  // With `frameStats`, every frame's CPU time and the wait for its drawing, so far.
  const FrameTimes& cpuFrameTimes() const { return cpu_; }
  const FrameTimes& gpuFrameTimes() const { return gpu_; }
  // With `frameStats`, the GL draws each frame asked for, so far.
  const std::vector<int>& drawCallsPerFrame() const { return drawCalls_; }

  // One frame of the game scene, drawn too (except for screenshots), after the window's
  // own events; the rest of the script host is the game scene's.
  void RunFrame() override;
  GameScene& game() const override { return game_; }

 private:
  static void StartSound(Scene& scene, const std::filesystem::path& clips_dir);
  WindowGame(GameScene& game, const WindowGameOptions& options);
  void Resize();
  void SwitchFullscreen();
  // Frames the window again when its real size has moved away from the framed one.
  void WatchSize();
  // False once the player asked to quit.
  bool Handle(const WindowEvent& event);
  void Frame(std::int64_t real_ticks, bool present);
  // Follows the scene's vertical synchronisation setting when it changes.
  void ApplyVSync();

  GameScene& game_;
  WindowGameOptions options_;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<GlRenderer> renderer_;
  std::atomic<bool>* stop_ = nullptr;
  std::unique_ptr<AdOverlay> ad_;  // kept out of this header: it draws through the GL backend
  bool touching_ = false;          // between a touch on the game going down and coming up
  bool background_ = false;
  FrameTimes cpu_;
  FrameTimes gpu_;
  std::vector<int> drawCalls_;
  double firstFrameMs_ = -1.0;  // after the process started
  // The peak memory as each part starts, for the frame figures.
  std::vector<std::pair<std::string, long>> peakKilobytes_;
  int vSyncCount_ = -1;  // as last applied
  // The drawable size the frame was last laid out for, and how many more frames to compare
  // it with the window's after a full-screen switch or a resize.
  static constexpr int kSizeCheckFrames = 90;
  Vec2Int framedSize_{0, 0};
  int sizeChecks_ = 0;
};

}  // namespace unpark
