#include "level/level_pool_handler.h"

#include <memory>

#include "flow/game_controller.h"
#include "level/level_database.h"
#include "platform/log/debug_log.h"
#include "platform/pool/object_pool_manager.h"
#include "platform/scene/scene.h"
#include "platform/scene/template_library.h"

namespace unpark {

LevelPoolHandler* LevelPoolHandler::active_ = nullptr;
bool LevelPoolHandler::poolsReady_ = false;
std::unordered_map<const Obstacle*, LevelPoolHandler::Pool> LevelPoolHandler::obstaclePools;
std::unordered_map<const MovableObject*, LevelPoolHandler::Pool> LevelPoolHandler::movablePools;

namespace {

// One pool per kind, named by the kind's place in the database list.
template <typename Kind, typename KindAt>
void AddPools(ObjectPoolManager& manager, const TemplateLibrary& library, const char* family,
              int count, KindAt kind_at,
              std::unordered_map<const Kind*, LevelPoolHandler::Pool>& into) {
  for (int i = 0; i < count; ++i) {
    const Kind* kind = kind_at(i);
    std::string name = family + std::to_string(i);
    const GameObject* original = kind ? library.Find(kind->prefabName) : nullptr;
    if (!original) {
      Debug::LogError("LevelPoolHandler: no template \"" + (kind ? kind->prefabName : "") +
                      "\" for pool " + name);
      continue;
    }
    manager.CreatePool(name, *original, LevelPoolHandler::kInitialPoolSize);
    into[kind] = LevelPoolHandler::Pool{&manager, std::move(name)};
  }
}

template <typename Kind>
const LevelPoolHandler::Pool* FindPool(
    const std::unordered_map<const Kind*, LevelPoolHandler::Pool>& pools, const Kind* kind) {
  const auto it = pools.find(kind);
  return it == pools.end() ? nullptr : &it->second;
}

}  // namespace

GameObject* LevelPoolHandler::Pool::Get() const {
  return manager ? manager->Get(name) : nullptr;
}

void LevelPoolHandler::Pool::ReturnAll() const {
  if (manager) manager->ReturnAll(name);
}

ObjectPoolManager& LevelPoolHandler::AddPoolManager(Scene& scene) {
  return scene.AddService(std::make_unique<ObjectPoolManager>(scene));
}

ObjectPoolManager* LevelPoolHandler::PoolManagerOf(const Scene& scene) {
  return scene.FindService<ObjectPoolManager>();
}

void LevelPoolHandler::InitPools() {
  obstaclePools.clear();
  movablePools.clear();
  poolsReady_ = false;
  Scene* scene = active_ ? &active_->scene() : nullptr;
  ObjectPoolManager* manager = scene ? PoolManagerOf(*scene) : nullptr;
  const TemplateLibrary* library = scene ? TemplateLibrary::Of(*scene) : nullptr;
  if (!manager || !library) {
    Debug::LogError("LevelPoolHandler: the scene has no pool manager or template library");
    return;
  }
  const LevelDatabase& database = GameController::LevelDatabase();
  AddPools<Obstacle>(
      *manager, *library, "Obstacle_", database.ObstaclesCount(),
      [&](int i) { return database.GetObstacle(i); }, obstaclePools);
  AddPools<MovableObject>(
      *manager, *library, "Movable_", database.MovableObjectsCount(),
      [&](int i) { return database.GetMovableObject(i); }, movablePools);
  poolsReady_ = true;
}

const LevelPoolHandler::Pool* LevelPoolHandler::GetObstaclePool(const Obstacle* kind) {
  return FindPool(obstaclePools, kind);
}

const LevelPoolHandler::Pool* LevelPoolHandler::GetMovablePool(const MovableObject* kind) {
  return FindPool(movablePools, kind);
}

void LevelPoolHandler::ReturnObstaclesToPool() {
  for (const auto& entry : obstaclePools) entry.second.ReturnAll();
}

void LevelPoolHandler::ReturnMovablesToPool() {
  for (const auto& entry : movablePools) entry.second.ReturnAll();
}

void LevelPoolHandler::ReturnEverythingToPool() {
  ReturnObstaclesToPool();
  ReturnMovablesToPool();
}

void LevelPoolHandler::Awake() {
  active_ = this;
  poolsReady_ = false;
  obstaclePools.clear();
  movablePools.clear();
}

void LevelPoolHandler::OnDestroy() {
  if (active_ != this) return;
  active_ = nullptr;
  poolsReady_ = false;
  obstaclePools.clear();
  movablePools.clear();
}

}  // namespace unpark
