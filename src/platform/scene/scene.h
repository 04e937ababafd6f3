#pragma once

// The one scene: owns every object, runs the lifecycle and the frame.
//
// The frame order is fixed and written down in scene_system.h. Tests drive the clock
// themselves: `Frame(ticks)` runs one frame of that many real ticks (scaled by the time
// scale into game time), `RunFrames` and `RunSeconds` run 60-per-second frames.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/routines/routine_scheduler.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_system.h"
#include "platform/time/game_time.h"
#include "platform/tween/tween_manager.h"

namespace unpark {

class Scene {
 public:
  static constexpr Ticks kFrameTicks60 = GameTime::kTicksPerSecond / 60;

  Scene();
  // Tears the scene down: every awoken component gets OnDestroy, so front doors clear.
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // A template lives outside play: it is never active and gets no lifecycle calls.
  GameObject& CreateTemplate(std::string name);
  // Copies a template (or any object) with its children and components. With `active`
  // false the copy starts inactive whatever the original's flag.
  GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr,
                          bool active = true);
  void Destroy(GameObject& object);

  // Runs every creation step, then every start step, of the objects made so far.
  void Start();
  bool started() const { return started_; }

  void Frame(Ticks real_delta = kFrameTicks60);
  void RunFrames(int count);
  void RunSeconds(double seconds);

  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
  GameObject* Find(std::string_view name) const;

  template <class T>
  T* FindObjectOfType(bool include_inactive = false) const {
    for (const auto& object : objects_) {
      if (object->isDestroyed() || object->isTemplate()) continue;
      if (!include_inactive && !object->activeInHierarchy()) continue;
      if (T* found = object->GetComponent<T>()) return found;
    }
    return nullptr;
  }

  template <class T>
  std::vector<T*> FindObjectsOfType(bool include_inactive = false) const {
    std::vector<T*> found;
    for (const auto& object : objects_) {
      if (object->isDestroyed() || object->isTemplate()) continue;
      if (!include_inactive && !object->activeInHierarchy()) continue;
      for (T* match : object->GetComponents<T>()) found.push_back(match);
    }
    return found;
  }

  // Services: one object per interface, owned by the scene, for the game code to reach
  // (physics, pools, input, prefs...). A service that is also a SceneSystem takes part in
  // the frame in the order services were added.
  template <class Interface>
  Interface& AddService(std::unique_ptr<Interface> service) {
    Interface& added = *service;
    if constexpr (std::is_polymorphic_v<Interface>) {
      if (auto* system = dynamic_cast<SceneSystem*>(service.get())) systems_.push_back(system);
    }
    services_[std::type_index(typeid(Interface))] = std::shared_ptr<void>(
        service.release(), [](void* p) { delete static_cast<Interface*>(p); });
    service_order_.push_back(std::type_index(typeid(Interface)));
    return added;
  }

  template <class Interface>
  Interface* FindService() const {
    const auto it = services_.find(std::type_index(typeid(Interface)));
    return it == services_.end() ? nullptr : static_cast<Interface*>(it->second.get());
  }

  // Components of the kinds that work of every frame walks (cameras, mesh renderers,
  // particle effects, canvases) register themselves when attached and leave when their
  // object is destroyed, so those walks visit a list of their own kind, oldest first,
  // instead of searching the whole scene. The list holds them whatever their state, those
  // of templates included (a template is never active).
  template <class T>
  void Register(T& component) {
    Registry& registry = registries_[std::type_index(typeid(T))];
    if (!registry.list) {
      registry.list = std::make_shared<std::vector<T*>>();
      registry.forget = [](void* list, const GameObject& object) {
        std::erase_if(*static_cast<std::vector<T*>*>(list),
                      [&](const T* listed) { return &listed->gameObject() == &object; });
      };
    }
    static_cast<std::vector<T*>*>(registry.list.get())->push_back(&component);
  }

  template <class T>
  const std::vector<T*>& Registered() const {
    static const std::vector<T*> kNone;
    const auto it = registries_.find(std::type_index(typeid(T)));
    return it == registries_.end() ? kNone
                                   : *static_cast<const std::vector<T*>*>(it->second.list.get());
  }

  // A system owned elsewhere (the window's renderer) that takes part in the frame until it
  // is removed.
  void AddSystem(SceneSystem& system) { systems_.push_back(&system); }
  void RemoveSystem(SceneSystem& system) { std::erase(systems_, &system); }

  GameTime& time() { return time_; }
  const GameTime& time() const { return time_; }
  RoutineScheduler& routines() { return routines_; }
  TweenManager& tweens() { return tweens_; }

  // Called by GameObject and Component.
  void OnActiveChanged(GameObject& object);
  void OnComponentAdded(GameObject& object, Component& component);
  void OnComponentEnabledChanged(Component& component);

 private:
  void Awaken(GameObject& object);
  void DeliverActivation(GameObject& object);
  void RunPendingStarts();
  void RunFixedStep();
  template <class Call>
  void ForEachActiveComponent(Call call);
  void TearDown(GameObject& object);
  void RemoveDestroyed();
  void CopyTree(const GameObject& original, GameObject& copy, CloneMap& map);

  GameTime time_;
  RoutineScheduler routines_{time_};
  TweenManager tweens_{time_};
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> pending_starts_;
  std::vector<SceneSystem*> systems_;
  struct Registry {
    std::shared_ptr<void> list;                            // a std::vector<T*>
    void (*forget)(void* list, const GameObject& object);  // drops the object's entries
  };
  std::unordered_map<std::type_index, Registry> registries_;
  bool destroying_ = false;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  std::vector<std::type_index> service_order_;
  bool started_ = false;
  bool has_destroyed_ = false;
};

}  // namespace unpark
