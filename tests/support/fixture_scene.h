#pragma once

// Scenes for tests from small scene files in tests/fixtures, read by the game's own scene
// builder: the same component names, fields, required references and messages as the
// shipped scene file, so a component that gains a required field fails its fixture at load
// with the field's JSON path, as it fails the game. A fixture is a scene file of its own
// ({"format": 1, "objects": [...]}); its references with a leading "/" start at its own
// root objects. A template fixture is a template file, as in the assets' templates/.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "level/asset_problem.h"

namespace unpark {

class GameObject;
class Scene;
struct LevelAssets;

// The folder of the fixtures.
std::filesystem::path FixturesDirectory();

struct FixtureLoad {
  std::vector<GameObject*> roots;  // in file order; none when the file has a problem
  std::vector<AssetProblem> errors;

  bool ok() const { return errors.empty(); }
  // The first problem, for an assertion message.
  std::string FirstProblem() const;
  // The root object named `name`; throws when there is none, so a test fails loudly.
  GameObject& Root(std::string_view name) const;
};

// Builds fixture `file` (relative to the fixtures folder: "bare_lot.json") into `scene`.
// The game and field components read `assets`, and named buttons are registered with the
// scene's event system where it has one. Nothing is left in the scene on a problem.
FixtureLoad LoadFixture(Scene& scene, std::string_view file, const LevelAssets* assets = nullptr);

// Builds the template fixture `file` ("templates/car.json", a template file as the assets'
// templates/ hold) into `scene`. Throws with its first problem when it does not build.
GameObject& LoadTemplateFixture(Scene& scene, std::string_view file);

}  // namespace unpark
