#pragma once

// The pools of car and obstacle instances: one per kind of the level database, made once
// at start-up and reused by every level. Cars and obstacles are never created per level;
// a level takes instances from here and hands them all back when it is torn down.
//
// The static operations reach the scene's one handler, on the scene's level object: its
// pools live in that scene's `ObjectPoolManager`, its templates come from that scene's
// `TemplateLibrary` (by the kind's prefab name), and they go with the scene. Without a
// handler there are no pools.
//
// The pool manager is a scene service; add it with `AddPoolManager` before the scene
// starts and reach it with `PoolManagerOf`.

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/scene/component.h"

namespace unpark {

class GameObject;
class ObjectPoolManager;
class Scene;
struct MovableObject;
struct Obstacle;

class LevelPoolHandler final : public ComponentOf<LevelPoolHandler> {
 public:
  // Settings shared by every pool: 5 instances to begin with, more on demand.
  static constexpr int kInitialPoolSize = 5;

  // One kind's pool: a named pool of the scene's pool manager.
  struct Pool {
    ObjectPoolManager* manager = nullptr;
    std::string name;  // "Obstacle_<kind index>" or "Movable_<kind index>"

    // An activated instance (a new one when all are in use), or null without a manager.
    GameObject* Get() const;
    // Deactivates every instance of the pool; their transforms and parents stay.
    void ReturnAll() const;
    // Every instance the pool has made, in use or not.
    const std::vector<GameObject*>& Instances() const;
  };

  // Adds the scene's pool manager, a scene service; and finds it (null when absent).
  static ObjectPoolManager& AddPoolManager(Scene& scene);
  static ObjectPoolManager* PoolManagerOf(const Scene& scene);

  // Makes both dictionaries anew with one pool per kind of the game controller's level
  // database. A kind whose template the library lacks gets no pool (logged as an error).
  static void InitPools();

  // True once InitPools has run for the scene of the awake handler.
  static bool PoolsReady() { return active_ && active_->poolsReady_; }

  // The kind's pool, or null for a kind that has none (not a kind of the database).
  static const Pool* GetObstaclePool(const Obstacle* kind);
  static const Pool* GetMovablePool(const MovableObject* kind);

  // Every pool of that family takes back all its instances. The spawner's live lists
  // are left as they are.
  static void ReturnObstaclesToPool();
  static void ReturnMovablesToPool();
  static void ReturnEverythingToPool();

  void Awake() override;
  void OnDestroy() override;

 private:
  // The scene's handler, while it lives.
  static LevelPoolHandler* active_;

  bool poolsReady_ = false;
  std::unordered_map<const Obstacle*, Pool> obstaclePools;
  std::unordered_map<const MovableObject*, Pool> movablePools;
};

}  // namespace unpark
