/*
 * Collects the motion of every obstacle kind into one table keyed by prefab name, then answers
 * from it whether a kind moves and which cells it can close. From() fills the table, and Model()
 * passes the two lookups, Reach() and Moves(), to LotModel::FromLevel. A prefab name missing from
 * the table reads as still in both.
 */
#include "solver/obstacle_templates.h"

#include "level/level_database.h"
#include "level/obstacle.h"
#include "level/obstacle_data.h"
#include "platform/scene/game_object.h"
#include "platform/scene/template_library.h"
#include "solver/obstacle_reach.h"
#include "vehicles/obstacle_controller.h"

namespace unpark {

ObstacleTemplates ObstacleTemplates::From(const TemplateLibrary& library,
                                          const LevelDatabase& database) {
  ObstacleTemplates templates;
  for (int i = 0; i < database.ObstaclesCount(); ++i) {
    const std::string& prefab = database.GetObstacle(i)->prefabName;
    const GameObject* original = library.Find(prefab);
    const auto* controller = original ? original->GetComponent<ObstacleController>() : nullptr;
    if (!controller) continue;
    Motion motion{controller->isMoving, {}};
    for (const MovementData& step : controller->movementData)
      motion.offsets.push_back(step.Position());
    templates.motions_[prefab] = motion;
  }
  return templates;
}

bool ObstacleTemplates::IsMoving(const Obstacle& kind) const {
  const auto found = motions_.find(kind.prefabName);
  return found != motions_.end() && found->second.moving;
}

ObstacleMoves ObstacleTemplates::Moves() const {
  // The returned function holds `this`, so these templates must outlive it; the one from Reach()
  // carries its own copy of the table.
  return [this](const ObstacleData& data) { return data.obstacle && IsMoving(*data.obstacle); };
}

std::optional<LotModel> ObstacleTemplates::Model(const Level& level,
                                                 std::vector<std::string>& errors) const {
  return LotModel::FromLevel(level, errors, Reach(), kAllRoads, Moves());
}

ObstacleReach ObstacleTemplates::Reach() const {
  return [motions = motions_](const ObstacleData& data, int level_height) {
    const auto found = motions.find(data.obstacle->prefabName);
    const bool moving = found != motions.end() && found->second.moving;
    // Offsets are stored even when `moving` is false; they are dropped here, so such a kind closes
    // its footprint alone.
    return ObstacleReachCells(data.obstacle->size, data.position, data.angle, level_height,
                              moving ? found->second.offsets : std::vector<Vec3>{});
  };
}

}  // namespace unpark
