#include "platform/pool/object_pool_manager.h"

#include <algorithm>

#include "platform/scene/scene.h"

namespace unpark {

void ObjectPoolManager::CreatePool(std::string name, const GameObject& original, int initial_size,
                                   GameObject* container) {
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

GameObject* ObjectPoolManager::Get(std::string_view name) {
  auto* pool = const_cast<Pool*>(FindPool(name));
  if (!pool) return nullptr;
  auto it = std::find_if(pool->instances.begin(), pool->instances.end(),
                         [](GameObject* o) { return !o->activeSelf() && !o->isDestroyed(); });
  GameObject& instance = it != pool->instances.end() ? **it : Grow(*pool);
  instance.SetActive(true);
  return &instance;
}

void ObjectPoolManager::Release(GameObject& instance) {
  instance.SetActive(false);
}

void ObjectPoolManager::ReturnAll(std::string_view name) {
  auto* pool = const_cast<Pool*>(FindPool(name));
  if (!pool) return;
  for (GameObject* instance : pool->instances) {
    if (!instance->isDestroyed()) instance->SetActive(false);
  }
}

int ObjectPoolManager::InstanceCount(std::string_view name) const {
  const Pool* pool = FindPool(name);
  return pool ? static_cast<int>(pool->instances.size()) : 0;
}

int ObjectPoolManager::ActiveCount(std::string_view name) const {
  const Pool* pool = FindPool(name);
  if (!pool) return 0;
  return static_cast<int>(std::count_if(pool->instances.begin(), pool->instances.end(),
                                        [](GameObject* o) { return o->activeSelf(); }));
}

}  // namespace unpark
