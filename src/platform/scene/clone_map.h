#pragma once

// Maps the objects of a template to their copies while a template is instantiated, so a
// copied component can point at the copy's own parts instead of the template's.

#include <unordered_map>

#include "platform/scene/game_object.h"

namespace unpark {

class CloneMap {
 public:
  void Add(const GameObject& original, GameObject& copy) { objects_[&original] = &copy; }

  GameObject* Find(const GameObject* original) const {
    const auto it = objects_.find(original);
    return it == objects_.end() ? nullptr : it->second;
  }

  const std::unordered_map<const GameObject*, GameObject*>& objects() const { return objects_; }

  // References outside the copied tree are left as they are.
  void Remap(GameObject*& object) const {
    if (GameObject* copy = Find(object)) object = copy;
  }

  void Remap(Transform*& transform) const {
    if (!transform) return;
    if (GameObject* copy = Find(&transform->gameObject())) transform = &copy->transform();
  }

  template <class T>
  void Remap(T*& component) const {
    if (!component) return;
    GameObject* copy = Find(&component->gameObject());
    if (!copy) return;
    const int index = component->gameObject().IndexOfComponent(component);
    component = dynamic_cast<T*>(copy->ComponentAt(index));
  }

 private:
  std::unordered_map<const GameObject*, GameObject*> objects_;
};

}  // namespace unpark
