/*
 * Decides by a fresh walk up the parents whether an object is active or part of a template, and
 * owns its components in attach order. A new active flag or component is stored before the scene
 * hears of it, because the scene's reaction reads that state to pick the lifecycle calls.
 */
#include "platform/scene/game_object.h"

#include <algorithm>

#include "platform/scene/scene.h"

namespace unpark {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const GameObject* object = this; object;) {
    // An object whose own flag is on still gives false under a parent that is off.
    if (!object->active_self_ || object->is_template_root_ || object->destroyed_) return false;
    const Transform* parent = object->transform_.parent();
    object = parent ? &parent->gameObject() : nullptr;
  }
  return true;
}

bool GameObject::isTemplate() const {
  for (const GameObject* object = this; object;) {
    if (object->is_template_root_) return true;
    const Transform* parent = object->transform_.parent();
    object = parent ? &parent->gameObject() : nullptr;
  }
  return false;
}

void GameObject::SetActive(bool active) {
  if (active_self_ == active || destroyed_) return;
  active_self_ = active;
  scene_->OnActiveChanged(*this);
}

Component* GameObject::ComponentAt(int index) const {
  if (index < 0 || index >= componentCount()) return nullptr;
  return components_[static_cast<std::size_t>(index)].get();
}

int GameObject::IndexOfComponent(const Component* component) const {
  const auto it = std::find_if(components_.begin(), components_.end(),
                               [&](const auto& c) { return c.get() == component; });
  return it == components_.end() ? -1 : static_cast<int>(it - components_.begin());
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  // The owner and the list entry are in place before OnAttach, so the hook can already look up its
  // siblings.
  component->owner_ = this;
  Component& attached = *component;
  components_.push_back(std::move(component));
  attached.OnAttach();
  scene_->OnComponentAdded(*this, attached);
}

}  // namespace unpark
