/*
 * Builds one instance pool per obstacle and car kind and hands the pools out by kind pointer.
 * Awake makes the handler the active one; InitPools then pairs the level database with the scene's
 * templates and fills the two maps, which the getters and the Return functions reach through
 * `active_`. The pool manager must be in the scene before InitPools runs. The instances stay with
 * that manager: a Pool here is just a manager pointer and a pool name.
 */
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

namespace {

// One pool per kind, named by the kind's place in the database list.
template <typename Kind, typename KindAt>
void AddPools(ObjectPoolManager& manager, const TemplateLibrary& library, const char* family,
              int count, KindAt kind_at,
              std::unordered_map<const Kind*, LevelPoolHandler::Pool>& into) {
  for (int i = 0; i < count; ++i) {
    const Kind* kind = kind_at(i);
    // The number is the kind's database index, so a skipped kind leaves a gap: if kind 1 has no
    // template, the pools are Obstacle_0 and Obstacle_2. A null kind is skipped by the same check,
    // so `kind` is not null where it becomes a key.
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

const std::vector<GameObject*>& LevelPoolHandler::Pool::Instances() const {
  // A reference is returned, so the empty list has to outlive the call.
  static const std::vector<GameObject*> kNone;
  return manager ? manager->Instances(name) : kNone;
}

ObjectPoolManager& LevelPoolHandler::AddPoolManager(Scene& scene) {
  return scene.AddService(std::make_unique<ObjectPoolManager>(scene));
}

ObjectPoolManager* LevelPoolHandler::PoolManagerOf(const Scene& scene) {
  return scene.FindService<ObjectPoolManager>();
}

void LevelPoolHandler::InitPools() {
  if (!active_) {
    Debug::LogError("LevelPoolHandler: the scene has no pool manager or template library");
    return;
  }
  LevelPoolHandler& handler = *active_;
  // Emptied before the checks below, so a run that fails there leaves PoolsReady false and no pool
  // of an earlier run behind.
  handler.obstaclePools.clear();
  handler.movablePools.clear();
  handler.poolsReady_ = false;
  Scene& scene = handler.scene();
  ObjectPoolManager* manager = PoolManagerOf(scene);
  const TemplateLibrary* library = TemplateLibrary::Of(scene);
  if (!manager || !library) {
    Debug::LogError("LevelPoolHandler: the scene has no pool manager or template library");
    return;
  }
  const LevelDatabase& database = GameController::LevelDatabase();
  AddPools<Obstacle>(
      *manager, *library, "Obstacle_", database.ObstaclesCount(),
      [&](int i) { return database.GetObstacle(i); }, handler.obstaclePools);
  AddPools<MovableObject>(
      *manager, *library, "Movable_", database.MovableObjectsCount(),
      [&](int i) { return database.GetMovableObject(i); }, handler.movablePools);
  handler.poolsReady_ = true;
}

// The pointer goes straight to the map's entry; it holds until InitPools clears the map or the
// handler is destroyed.
const LevelPoolHandler::Pool* LevelPoolHandler::GetObstaclePool(const Obstacle* kind) {
  return active_ ? FindPool(active_->obstaclePools, kind) : nullptr;
}

const LevelPoolHandler::Pool* LevelPoolHandler::GetMovablePool(const MovableObject* kind) {
  return active_ ? FindPool(active_->movablePools, kind) : nullptr;
}

void LevelPoolHandler::ReturnObstaclesToPool() {
  if (!active_) return;
  for (const auto& entry : active_->obstaclePools) entry.second.ReturnAll();
}

void LevelPoolHandler::ReturnMovablesToPool() {
  if (!active_) return;
  for (const auto& entry : active_->movablePools) entry.second.ReturnAll();
}

void LevelPoolHandler::ReturnEverythingToPool() {
  ReturnObstaclesToPool();
  ReturnMovablesToPool();
}

void LevelPoolHandler::Awake() {
  active_ = this;
}

void LevelPoolHandler::OnDestroy() {
  // If another handler has awoken since, `active_` already names that one and must stay.
  if (active_ == this) active_ = nullptr;
}

}  // namespace unpark
