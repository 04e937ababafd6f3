#pragma once

// A bare lot: the least a scene needs to put a level on the grid and drive its cars, built
// from the level assets and the templates of an assets directory and, in place of the
// scene file, the fixture tests/fixtures/bare_lot.json.
// Car, spawner and input tests and the benchmarks use it; the whole game, with the field,
// the camera, the panels and the saved progress, is `GameScene` (game/game_scene.h).
//
// What it holds: the physics world, the pool manager and the template library (scene
// services); the main camera; the game controller (with the loaded assets), the level
// controller with the pools and the spawner, and the sound controller; and four static
// border boxes around the lot, so a car driving off the grid is blocked at its edge.
// The pools are made once the scene has started.

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/types.h"
#include "level/asset_problem.h"

namespace unpark {

class BoxCollider;
class Level;
class Scene;
class TemplateLibrary;
struct LevelAssets;

class HeadlessScene;

struct HeadlessSceneBuild {
  std::unique_ptr<HeadlessScene> scene;  // null when any asset has an error
  std::vector<AssetProblem> errors;
  std::vector<AssetProblem> warnings;

  bool ok() const { return scene != nullptr && errors.empty(); }
};

class HeadlessScene {
 public:
  // Thickness and height of the border boxes, in cells.
  static constexpr float kBorderThickness = 1.0f;
  static constexpr float kBorderHeight = 1.0f;

  // Loads the level assets and the templates of `assets_dir` and builds the started
  // scene. Every problem of every file is returned; nothing throws.
  static HeadlessSceneBuild Build(const std::filesystem::path& assets_dir);

  ~HeadlessScene();
  HeadlessScene(const HeadlessScene&) = delete;
  HeadlessScene& operator=(const HeadlessScene&) = delete;

  Scene& scene() { return *scene_; }
  const LevelAssets& assets() const { return *assets_; }
  TemplateLibrary& templates();

  // Puts level `database_index` of the level database on the lot: it becomes the current
  // level, the borders close around it, and its obstacles and cars are placed at full
  // size from the pools (the previous level's go back first). False, changing nothing,
  // when the database has no such level.
  bool ShowLevel(int database_index);
  // The same for a level the caller holds, whose records use this scene's kinds. It must
  // stay alive while it is on the lot.
  void ShowLevel(const Level& level);

  // Closes the four borders around a lot of `size` cells.
  void LayoutBorders(Vec2Int size);
  BoxCollider& border(int index) { return *borders_.at(static_cast<std::size_t>(index)); }

 private:
  HeadlessScene();
  void CreateObjects(std::vector<AssetProblem>& errors);

  // Declared first: the scene's components read the assets until the scene is gone.
  std::unique_ptr<LevelAssets> assets_;
  std::unique_ptr<Scene> scene_;
  std::array<BoxCollider*, 4> borders_{};
};

}  // namespace unpark
