/*
 * Reads from each obstacle's template whether it moves and through which offsets, and offers that
 * to the solver as callbacks. Load fills one map keyed by prefab name; the lookups treat a prefab
 * without an entry as still. Model passes the callbacks from Reach and Moves to
 * LotModel::FromLevel.
 */
#include "levels/obstacle_templates.h"

#include <nlohmann/json.hpp>

#include <fstream>

#include "level/obstacle.h"
#include "level/obstacle_data.h"
#include "solver/obstacle_reach.h"

namespace unpark {
namespace {

using Json = nlohmann::json;

// Anything but a three-element array gives zero, and a non-number leaves its own axis at zero: [1,
// "a", 2] becomes (1, 0, 2).
Vec3 ReadVec3(const Json& value) {
  if (!value.is_array() || value.size() != 3) return Vec3{0.0f};
  Vec3 v{0.0f};
  for (int i = 0; i < 3; ++i) {
    if (value[static_cast<std::size_t>(i)].is_number())
      v[i] = value[static_cast<std::size_t>(i)].get<float>();
  }
  return v;
}

}  // namespace

ObstacleTemplates ObstacleTemplates::Load(const std::filesystem::path& assets_dir,
                                          const std::vector<std::string>& prefabs,
                                          std::vector<AssetProblem>& problems) {
  ObstacleTemplates templates;
  for (const std::string& prefab : prefabs) {
    const std::string file = "templates/" + prefab + ".json";
    std::ifstream in(assets_dir / file);
    // A file that does not open gives null and a broken one a discarded value; neither is an
    // object, so one test catches both.
    const Json root = in ? Json::parse(in, nullptr, false) : Json();
    if (!root.is_object()) {
      problems.push_back({file, "", "cannot read the obstacle template"});
      continue;
    }
    Motion motion;
    for (const Json& component : root.value("components", Json::array())) {
      if (!component.is_object() || component.value("type", "") != "ObstacleController") continue;
      motion.moving = component.value("isMoving", false);
      for (const Json& step : component.value("movementData", Json::array())) {
        if (step.is_object()) motion.offsets.push_back(ReadVec3(step.value("position", Json())));
      }
    }
    // Stored even when no controller was found, which leaves a still obstacle with no offsets.
    templates.motions_[prefab] = motion;
  }
  return templates;
}

bool ObstacleTemplates::IsMoving(const Obstacle& kind) const {
  const auto found = motions_.find(kind.prefabName);
  return found != motions_.end() && found->second.moving;
}

ObstacleMoves ObstacleTemplates::Moves() const {
  // Holds `this`, so the callback must not outlive the templates.
  return [this](const ObstacleData& data) { return data.obstacle && IsMoving(*data.obstacle); };
}

std::optional<LotModel> ObstacleTemplates::Model(const Level& level,
                                                 std::vector<std::string>& errors) const {
  return LotModel::FromLevel(level, errors, Reach(), kAllRoads, Moves());
}

ObstacleReach ObstacleTemplates::Reach() const {
  // Captures a copy of the map, so this callback stays valid after the templates are gone. Its
  // records must have their kind set.
  return [motions = motions_](const ObstacleData& data, int level_height) {
    const auto found = motions.find(data.obstacle->prefabName);
    const bool moving = found != motions.end() && found->second.moving;
    // Offsets count only for a moving kind; a still one gets an empty list even if its template
    // has movement steps.
    return ObstacleReachCells(data.obstacle->size, data.position, data.angle, level_height,
                              moving ? found->second.offsets : std::vector<Vec3>{});
  };
}

}  // namespace unpark
