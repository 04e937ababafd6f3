#pragma once

// The one game scene, assembled from an assets directory by the loader the level tools
// share (scene_data/game_assets_loader.h): the level assets, the car and obstacle
// templates and the scene file with every controller, the playing field, the camera and
// the panels, with the looks and the ad network's settings. Around it stand the scene
// services (physics, pools, templates, the UI event system, the drawing settings) and the
// saved progress: a preference store, bound to the settings store and the game
// controller's raw keys for as long as the scene lives, and committed at the end of every
// frame.
//
// Building never throws: every problem of every file comes back with its file, JSON path
// and message, and then there is no scene. A built scene has run its start: level 0 (or
// the saved level) waits empty behind the start screen. From there it is played through
// the script-host operations, the way a finger would: buttons by name, pointer events at
// screen points.
//
// Everything the game knows lives in the scene (the settings store over the preference
// store among its services), so a scene built after another one was destroyed starts
// from the saved progress alone. The game's static front doors reach the scene made
// last: one game scene plays at a time.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "game/script_host.h"
#include "level/asset_problem.h"
#include "scene_data/particle_looks.h"
#include "scene_data/sprite_looks.h"

namespace unpark {

class AnalyticsFileLog;
class Canvas;
class GameObject;
class EnvironmentController;
class EventSystem;
class MovableController;
class PreferenceStore;
class ReplayRecorder;
struct Replay;
class Scene;
class TutorialDatabase;
struct AdNetworkSettings;
struct Level;
struct LevelAssets;

class GameScene;

struct GameSceneBuild {
  std::unique_ptr<GameScene> scene;  // null when any asset has an error
  std::vector<AssetProblem> errors;
  std::vector<AssetProblem> warnings;

  bool ok() const { return scene != nullptr && errors.empty(); }
};

class GameScene final : public ScriptHost {
 public:
  // Progress saved in the preference store of `data_dir` (an empty path keeps it in
  // memory for this run only). With a `level` (a database index or a level file, see
  // level/level_file.h) that one level stands at every level number, with no tutorial.
  static GameSceneBuild Build(const std::filesystem::path& assets_dir,
                              const std::filesystem::path& data_dir, const std::string& level = {});
  // Progress in `store`, which must outlive the scene.
  static GameSceneBuild Build(const std::filesystem::path& assets_dir, PreferenceStore& store,
                              const std::string& level = {});
  // Progress in `store` (which must outlive the scene), analytics in `data_dir`, and the ad
  // network set up by `ad_network_file` of the assets in place of the shipped one.
  static GameSceneBuild Build(const std::filesystem::path& assets_dir,
                              const std::filesystem::path& data_dir, PreferenceStore& store,
                              const std::string& ad_network_file, const std::string& level = {});

  ~GameScene() override;
  GameScene(const GameScene&) = delete;
  GameScene& operator=(const GameScene&) = delete;

  Scene& scene() { return *scene_; }
  const LevelAssets& assets() const { return *assets_; }
  EnvironmentController& field() const { return *field_; }
  PreferenceStore& prefs() const { return *prefs_; }
  // How the interface's sprites and the particle effects look, for the window's drawing.
  const SpriteLooks::Looks& spriteLooks() const { return sprites_; }
  const ParticleLooks::Looks& particleLooks() const { return particles_; }

  // The HUD's developer panel with its level jumps, hidden in the shipped scene.
  void ShowDeveloperPanel();
  // The day the daily lot is made for (yyyymmdd), in place of today's UTC date.
  void SetDailyDate(int yyyymmdd);

  void RunFrame() override;
  // One frame of `real_ticks` (a window's frames follow the display).
  void RunFrameOf(std::int64_t real_ticks);
  // The screen (a window) has a new size in pixels: taps and the interface follow it, and
  // the lot is framed for its shape.
  void SetScreenSize(Vec2Int size);
  // The close box of the advert on show was pressed.
  void CloseShowingAd();

  // Everything that decided this run so far, from the scene's start: a replay of it plays
  // the same game (game/replay_player.h).
  const Replay& Recording() const;
  // Each win from now on saves the run's replay up to the win in `folder`, which keeps
  // the newest `kept`.
  void KeepWinReplaysIn(const std::filesystem::path& folder, std::size_t kept);
  // Where the last win's replay went; empty before any was saved.
  const std::filesystem::path& LastWinReplay() const { return lastWinReplay_; }
  std::vector<std::string> ButtonNames() const override;
  bool PressButton(std::string_view name) override;
  // Hammer mode ends first; else the topmost panel with a way back closes; else a won level
  // played again gives way to the start screen; else, on the start screen or the main menu,
  // the game is left (false). Elsewhere it does nothing.
  bool Back() override;
  void PointerDown(Vec2 screen) override;
  void PointerDrag(Vec2 screen) override;
  void PointerUp(Vec2 screen) override;
  void Zoom(float factor, Vec2 focus) override;
  void Pan(Vec2 delta) override;
  int LiveCarCount() const override;
  // The screen point of the middle of the car's box, while it is in front of the camera
  // and on the screen.
  std::optional<Vec2> CarScreenPoint(int index) const override;
  Vec2 ScreenSize() const override;
  std::string StateJson() const override;
  // Going to the background saves what is pending at once, progress and analytics.
  void AppBackground() override;
  void AppForeground() override;
  std::vector<PlannerCar> PlannerCars() const override;
  std::vector<Vec2Int> BlockedCells() const override;
  std::vector<Vec2Int> MovingCells() const override;
  Vec2Int LevelSize() const override;
  // Also true on the start screen and in the menus between levels.
  bool LevelWonOrIdle() const override;
  bool InputEnabled() const override;

  // The anchor cell a live car stands on now, read from its position.
  static Vec2Int CellOf(const MovableController& car, int level_height);

 private:
  GameScene();
  // Everything but the preference store and the start; no scene on any problem.
  static GameSceneBuild Assembled(const std::filesystem::path& assets_dir, const std::string& level,
                                  const std::string& ad_network_file);
  // Binds `store` and runs the scene start; drops the scene if the start fails.
  static void Start(GameSceneBuild& build, PreferenceStore& store);
  void AddServices();
  void AddAnalytics(const std::filesystem::path& data_dir);
  void AddAdNetwork(AdNetworkSettings settings);
  void BindScene();
  void BindStartupZoom();
  void BindHint();
  // The HUD's move counter learns each level's fewest moves from the solver, once a level.
  void BindMoveCounter();
  void BindDailyLot();
  void FindScreens();
  std::vector<std::string> OpenPanels() const;

  // Declared first, so they outlive the scene whose components read them.
  std::unique_ptr<LevelAssets> assets_;
  std::unique_ptr<TutorialDatabase> tutorials_;
  SpriteLooks::Looks sprites_;
  ParticleLooks::Looks particles_;
  std::unique_ptr<PreferenceStore> owned_prefs_;
  PreferenceStore* prefs_ = nullptr;
  // The analytics clients' file, when events are kept on disk.
  std::shared_ptr<AnalyticsFileLog> analytics_log_;
  std::unique_ptr<Scene> scene_;
  EventSystem* events_ = nullptr;
  EnvironmentController* field_ = nullptr;
  // The panels the game opens and closes, each with the canvas it is drawn on.
  struct ScreenPanel {
    const Canvas* canvas = nullptr;
    const GameObject* panel = nullptr;
  };
  std::vector<ScreenPanel> screens_;
  std::function<void()> startupZoomFinished_;
  std::map<const Level*, std::optional<int>> optima_;
  std::unique_ptr<ReplayRecorder> recorder_;
  std::filesystem::path winReplays_;
  std::size_t keptWinReplays_ = 0;
  std::filesystem::path lastWinReplay_;
  void SaveWinReplay();
};

}  // namespace unpark
