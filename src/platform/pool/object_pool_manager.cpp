/*
 * Hands out scene objects from named pools and reuses them, with an object's own active flag as
 * the mark of being in use. Get asks TakeFree for an inactive instance, falls back on Grow, then
 * activates the result. Release and ReturnAll deactivate and reset searchFrom, so that the next
 * search starts at the front.
 */
#include "platform/pool/object_pool_manager.h"

#include <algorithm>

#include "platform/scene/scene.h"

namespace unpark {

void ObjectPoolManager::CreatePool(std::string name, const GameObject& original, int initial_size,
                                   GameObject* container) {
  // The pool keeps pointers to the template and the container, so both must live as long as it can
  // grow. An initial size of zero leaves the first Get to grow it.
  Pool pool{&original, container, {}};
  for (int i = 0; i < initial_size; ++i) Grow(pool);
  pools_[std::move(name)] = std::move(pool);
}

const ObjectPoolManager::Pool* ObjectPoolManager::FindPool(std::string_view name) const {
  const auto it = pools_.find(std::string(name));
  return it == pools_.end() ? nullptr : &it->second;
}

GameObject& ObjectPoolManager::Grow(Pool& pool) {
  GameObject& instance = scene_.Instantiate(*pool.original, pool.container, false);
  pool.instances.push_back(&instance);
  return instance;
}

GameObject* ObjectPoolManager::FindFree(Pool& pool, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    GameObject* instance = pool.instances[i];
    if (instance->activeSelf() || instance->isDestroyed()) continue;
    pool.searchFrom = i + 1;
    return instance;
  }
  return nullptr;
}

GameObject* ObjectPoolManager::TakeFree(Pool& pool) {
  ++pool.getsSinceFullScan;
  const std::size_t size = pool.instances.size();
  if (GameObject* free = FindFree(pool, pool.searchFrom, size)) return free;
  pool.searchFrom = size;
  // A full look costs size steps, so it waits until at least size calls have been counted: with 8
  // instances, a count of 5 returns null here and Get grows the pool.
  if (pool.getsSinceFullScan < size) return nullptr;
  pool.getsSinceFullScan = 0;
  return FindFree(pool, 0, size);
}

GameObject* ObjectPoolManager::Get(std::string_view name) {
  auto* pool = const_cast<Pool*>(FindPool(name));
  if (!pool) return nullptr;
  GameObject* free = TakeFree(*pool);
  GameObject& instance = free ? *free : Grow(*pool);
  // TakeFree left searchFrom at the new instance, which is about to be active, so the next search
  // starts past it.
  if (!free) pool->searchFrom = pool->instances.size();
  instance.SetActive(true);
  return &instance;
}

void ObjectPoolManager::Release(GameObject& instance) {
  instance.SetActive(false);
  // Which pool it came from is not kept; pools are few, so every one looks again.
  for (auto& [name, pool] : pools_) pool.searchFrom = 0;
}

void ObjectPoolManager::ReturnAll(std::string_view name) {
  auto* pool = const_cast<Pool*>(FindPool(name));
  if (!pool) return;
  for (GameObject* instance : pool->instances) {
    if (!instance->isDestroyed()) instance->SetActive(false);
  }
  pool->searchFrom = 0;
}

int ObjectPoolManager::InstanceCount(std::string_view name) const {
  const Pool* pool = FindPool(name);
  return pool ? static_cast<int>(pool->instances.size()) : 0;
}

const std::vector<GameObject*>& ObjectPoolManager::Instances(std::string_view name) const {
  // A static empty vector gives the returned reference something that outlives the call.
  static const std::vector<GameObject*> kNone;
  const Pool* pool = FindPool(name);
  return pool ? pool->instances : kNone;
}

int ObjectPoolManager::ActiveCount(std::string_view name) const {
  const Pool* pool = FindPool(name);
  if (!pool) return 0;
  return static_cast<int>(std::count_if(pool->instances.begin(), pool->instances.end(),
                                        [](GameObject* o) { return o->activeSelf(); }));
}

}  // namespace unpark
