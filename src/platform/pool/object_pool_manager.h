#pragma once

// Named pools of one template each. A pool hands out an inactive instance and activates
// it, makes more when every instance is in use, and takes all of its instances back at
// once by deactivating them. Instances keep their transform and parent while pooled.
//
// Handing out costs constant time on average however large a pool grows, so a level of
// thousands of cars starts at once: a pool looks for a free instance from where it last
// found one, and looks over all of them again only after as many hand-outs as it has
// instances (so an instance deactivated by its owner is found before the pool grows far).

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace unpark {

class GameObject;
class Scene;

class ObjectPoolManager {
 public:
  explicit ObjectPoolManager(Scene& scene) : scene_(scene) {}

  // Makes the pool with `initial_size` inactive instances. A pool of the same name is
  // replaced; its old instances stay in the scene, inactive. `container` (optional) is
  // the parent of new instances.
  void CreatePool(std::string name, const GameObject& original, int initial_size,
                  GameObject* container = nullptr);

  // An activated instance, or null when there is no such pool.
  GameObject* Get(std::string_view name);
  // Deactivates one instance of any pool.
  void Release(GameObject& instance);
  // Deactivates every instance of the pool.
  void ReturnAll(std::string_view name);

  int InstanceCount(std::string_view name) const;
  // Every instance of the pool, in use or not; none when there is no such pool.
  const std::vector<GameObject*>& Instances(std::string_view name) const;
  int ActiveCount(std::string_view name) const;

 private:
  struct Pool {
    const GameObject* original = nullptr;
    GameObject* container = nullptr;
    std::vector<GameObject*> instances;
    std::size_t searchFrom = 0;         // every instance before it was in use
    std::size_t getsSinceFullScan = 0;  // pays for the next look over all instances
  };

  GameObject& Grow(Pool& pool);
  static GameObject* FindFree(Pool& pool, std::size_t from, std::size_t to);
  static GameObject* TakeFree(Pool& pool);
  const Pool* FindPool(std::string_view name) const;

  Scene& scene_;
  std::unordered_map<std::string, Pool> pools_;
};

}  // namespace unpark
