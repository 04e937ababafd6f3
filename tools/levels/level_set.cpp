#include "levels/level_set.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "level/level.h"
#include "level/level_file.h"

namespace unpark {
namespace {

using Json = nlohmann::json;

std::optional<Json> ReadJson(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  Json root = Json::parse(in, nullptr, false);
  if (root.is_discarded()) return Json();  // there but broken
  return root;
}

int Direction(const Json& value) {
  if (value.is_number_integer()) return value.get<int>();
  const std::string name = value.is_string() ? value.get<std::string>() : "";
  const char* names[] = {"Left", "Top", "Right", "Down"};
  for (int i = 0; i < 4; ++i) {
    if (name == names[i]) return i;
  }
  return -1;
}

void ReadTutorials(LevelSet& set) {
  const auto root = ReadJson(set.dir / kTutorialFile);
  if (!root) return;
  const std::string file(kTutorialFile);
  if (!root->is_object() || !(*root)["tutorials"].is_array()) {
    set.problems.push_back({file, "", "expected an object with a \"tutorials\" list"});
    return;
  }
  std::vector<TutorialRecord> tutorials;
  const Json& list = (*root)["tutorials"];
  for (std::size_t t = 0; t < list.size(); ++t) {
    const std::string path = "/tutorials/" + std::to_string(t);
    const Json& entry = list[t];
    if (!entry.is_object() || !entry.value("level", Json()).is_number_integer() ||
        !entry.value("steps", Json()).is_array()) {
      set.problems.push_back({file, path, "a tutorial needs a \"level\" index and \"steps\""});
      continue;
    }
    TutorialRecord tutorial{entry["level"].get<int>(), {}};
    for (std::size_t s = 0; s < entry["steps"].size(); ++s) {
      const Json& step = entry["steps"][s];
      const std::string step_path = path + "/steps/" + std::to_string(s);
      const int direction = step.is_object() ? Direction(step.value("direction", Json())) : -1;
      if (!step.is_object() || !step.value("carId", Json()).is_number_integer() || direction < 0 ||
          direction > 3) {
        set.problems.push_back({file, step_path,
                                "a step needs a \"carId\" and a \"direction\" (Left, Top, "
                                "Right or Down)"});
        continue;
      }
      tutorial.steps.push_back({step["carId"].get<int>(), direction});
    }
    tutorials.push_back(tutorial);
  }
  set.tutorials = tutorials;
}

// The menu entries are the scene's "BonusLevelEntry" components, in the scene's order,
// which is the menu's order.
void FindMenuEntries(const Json& node, const std::string& path, LevelSet& set,
                     std::vector<int>& levels) {
  if (node.is_array()) {
    for (std::size_t i = 0; i < node.size(); ++i)
      FindMenuEntries(node[i], path + "/" + std::to_string(i), set, levels);
    return;
  }
  if (!node.is_object()) return;
  if (node.value("type", "") == "BonusLevelEntry") {
    const Json index = node.value("levelIndex", Json());
    if (!index.is_number_integer()) {
      set.problems.push_back(
          {std::string(kSceneFile), path + "/levelIndex", "a menu entry needs a level index"});
      return;
    }
    levels.push_back(index.get<int>());
    set.bonusMenuPaths.push_back(path + "/levelIndex");
    return;
  }
  for (const auto& [key, value] : node.items())
    FindMenuEntries(value, path + "/" + key, set, levels);
}

void ReadBonusMenu(LevelSet& set) {
  const auto root = ReadJson(set.dir / kSceneFile);
  if (!root || !root->is_object()) return;
  std::vector<int> levels;
  FindMenuEntries(*root, "", set, levels);
  if (!levels.empty()) set.bonusMenu = levels;
}

// The markers are the children of the field's "Waypoints" object.
int CountMarkers(const Json& object) {
  if (!object.is_object()) return 0;
  const Json children = object.value("children", Json::array());
  if (object.value("name", "") == "Waypoints") return static_cast<int>(children.size());
  for (const Json& child : children) {
    if (const int found = CountMarkers(child); found > 0) return found;
  }
  return 0;
}

void ReadWaypointMarkers(LevelSet& set) {
  const auto root = ReadJson(set.dir / kSceneFile);
  if (!root || !root->is_object()) return;
  for (const Json& object : root->value("objects", Json::array())) {
    set.waypointMarkers = std::max(set.waypointMarkers, CountMarkers(object));
  }
}

std::vector<std::string> ObstaclePrefabs(const LevelDatabase& database) {
  std::vector<std::string> prefabs;
  for (int i = 0; i < database.ObstaclesCount(); ++i)
    prefabs.push_back(database.GetObstacle(i)->prefabName);
  return prefabs;
}

Json Records(const auto& records, const auto& name_of) {
  Json list = Json::array();
  for (const auto& record : records) {
    list.push_back({{"kind", name_of(record)},
                    {"position", {record.position.x, record.position.y}},
                    {"angle", record.angle}});
  }
  return list;
}

}  // namespace

LevelSet LevelSet::Load(const std::filesystem::path& assets_dir) {
  LevelSet set;
  set.dir = assets_dir;
  set.load = LoadLevelAssets(assets_dir);
  if (const LevelDatabase* database = set.Database())
    set.templates = ObstacleTemplates::Load(assets_dir, ObstaclePrefabs(*database), set.problems);
  ReadTutorials(set);
  ReadBonusMenu(set);
  ReadWaypointMarkers(set);
  return set;
}

std::string LevelJson(const Level& level, const LevelDatabase&) {
  Json out{{"LevelIndex", level.LevelIndex}, {"size", {level.size.x, level.size.y}}};
  out["obstacles"] =
      Records(level.obstacles, [](const ObstacleData& data) { return data.obstacle->name; });
  out["movableObjects"] = Records(
      level.movableObjects, [](const MovableObjectData& data) { return data.movableObject->name; });
  return out.dump();
}

std::optional<Level> FindLevel(const LevelSet& set, const std::string& which,
                               std::vector<std::string>& errors) {
  const LevelDatabase* database = set.Database();
  if (!database) {
    errors.push_back("the assets do not load");
    return std::nullopt;
  }
  std::vector<AssetProblem> problems;
  std::optional<Level> level = LevelFile::Choose(which, *database, problems);
  for (const AssetProblem& problem : problems) errors.push_back(problem.Format());
  return level;
}

}  // namespace unpark
