#pragma once

// A scene object: a name, a tag, a layer, an own active flag, a transform and components.
// Objects are made and destroyed only through their `Scene`.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/transform.h"

namespace unpark {

class GameObject {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  Scene& scene() const { return *scene_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return active_self_; }
  // Active itself and every parent active, and not a template.
  bool activeInHierarchy() const;
  void SetActive(bool active);

  bool isTemplate() const;
  bool isDestroyed() const { return destroyed_; }
  // Expires when the object is destroyed; tweens and callbacks hold it to stay safe.
  std::weak_ptr<void> lifetime() const { return lifetime_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& added = *component;
    Attach(std::move(component));
    return added;
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& component : components_) {
      if (auto* found = dynamic_cast<T*>(component.get())) return found;
    }
    return nullptr;
  }

  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& component : components_) {
      if (auto* match = dynamic_cast<T*>(component.get())) found.push_back(match);
    }
    return found;
  }

  // This object first, then its children depth first.
  template <class T>
  T* GetComponentInChildren(bool include_inactive = false) const {
    if (!include_inactive && !activeInHierarchy() && !isTemplate()) return nullptr;
    if (T* found = GetComponent<T>()) return found;
    for (int i = 0; i < transform_.childCount(); ++i) {
      const GameObject& child = transform_.GetChild(i).gameObject();
      if (!include_inactive && !child.activeSelf()) continue;
      if (T* found = child.GetComponentInChildren<T>(include_inactive)) return found;
    }
    return nullptr;
  }

  int componentCount() const { return static_cast<int>(components_.size()); }
  Component* ComponentAt(int index) const;
  int IndexOfComponent(const Component* component) const;

 private:
  friend class Scene;

  void Attach(std::unique_ptr<Component> component);

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_self_ = true;
  bool is_template_root_ = false;
  bool destroyed_ = false;
  bool hierarchy_active_ = false;  // the last activation state the scene delivered
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace unpark
