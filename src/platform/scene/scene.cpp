/*
 * Carries objects from creation through activation, start steps and frames to removal.
 * CreateObject, Instantiate and SetActive end in DeliverActivation, which compares the computed
 * active state with the one last delivered and makes just the calls the difference needs.
 * Components awaiting their start step collect in pending_starts_, which is emptied before frame
 * and physics callbacks run. Destroy notifies and marks at once, but the memory goes later in
 * RemoveDestroyed, so pointers held during a frame's callbacks stay valid. No activation is
 * delivered until Start sets started_.
 */
#include "platform/scene/scene.h"

#include <algorithm>

#include "platform/scene/clone_map.h"

namespace unpark {

Scene::Scene() = default;

Scene::~Scene() {
  // Every object goes: no registry needs to forget them one by one.
  destroying_ = true;
  // Roots are enough, since TearDown recurses into children. The size is read again on each turn,
  // so a root created by an OnDestroy is reached too.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    GameObject& object = *objects_[i];
    if (!object.isDestroyed() && object.transform().parent() == nullptr) TearDown(object);
  }
  tweens_.KillAll();
  // pending_starts_ and systems_ hold raw pointers, so each is emptied before the components or
  // services behind it are freed.
  pending_starts_.clear();
  objects_.clear();
  systems_.clear();
  // Services go last, newest first, so an older service outlives the ones built on it.
  for (auto it = service_order_.rbegin(); it != service_order_.rend(); ++it) services_.erase(*it);
}

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& created = *objects_.back();
  if (parent) created.transform().SetParent(&parent->transform(), false);
  // Parenting comes first because activation depends on the ancestors: a child made under an
  // inactive parent must not awaken.
  DeliverActivation(created);
  return created;
}

GameObject& Scene::CreateTemplate(std::string name) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  objects_.back()->is_template_root_ = true;
  return *objects_.back();
}

// The template mark is not copied, which is what lets the copy of a template become active. The
// root's active flag is left to the caller.
void Scene::CopyTree(const GameObject& original, GameObject& copy, CloneMap& map) {
  map.Add(original, copy);
  copy.tag_ = original.tag_;
  copy.layer_ = original.layer_;
  copy.transform().SetLocalPosition(original.transform().localPosition());
  copy.transform().SetLocalRotation(original.transform().localRotation());
  copy.transform().SetLocalScale(original.transform().localScale());
  for (const auto& component : original.components_) {
    std::unique_ptr<Component> cloned = component->Clone();
    cloned->owner_ = &copy;
    Component& attached = *cloned;
    copy.components_.push_back(std::move(cloned));
    // OnAttach runs while the children of this copy do not exist yet. Awake waits for the
    // DeliverActivation in Instantiate, when the tree is complete.
    attached.OnAttach();
  }
  for (int i = 0; i < original.transform().childCount(); ++i) {
    const GameObject& child = original.transform().GetChild(i).gameObject();
    if (child.isDestroyed()) continue;
    objects_.push_back(std::make_unique<GameObject>(*this, child.name()));
    GameObject& child_copy = *objects_.back();
    child_copy.active_self_ = child.active_self_;
    child_copy.transform().SetParent(&copy.transform(), false);
    CopyTree(child, child_copy, map);
  }
}

GameObject& Scene::Instantiate(const GameObject& original, GameObject* parent, bool active) {
  objects_.push_back(std::make_unique<GameObject>(*this, original.name()));
  GameObject& copy = *objects_.back();
  copy.active_self_ = active && original.active_self_;
  if (parent) copy.transform().SetParent(&parent->transform(), false);
  CloneMap map;
  CopyTree(original, copy, map);
  // References are remapped only once the map is full: a component on the first child may point at
  // the second child, which is copied later.
  for (const auto& [original_object, copied] : map.objects()) {
    for (const auto& component : copied->components_) component->RemapReferences(map);
  }
  DeliverActivation(copy);
  return copy;
}

void Scene::Destroy(GameObject& object) {
  if (object.isDestroyed()) return;
  TearDown(object);
  // Detached last, so OnDisable and OnDestroy still see the parent, and the parent's child list
  // drops this transform before it is freed. Its own children stay linked, as they are destroyed
  // with it.
  object.transform().SetParent(nullptr, false);
}

// Children are torn down before their parent, the reverse of activation, where the parent goes
// first.
void Scene::TearDown(GameObject& object) {
  for (int i = 0; i < object.transform().childCount(); ++i) {
    TearDown(object.transform().GetChild(i).gameObject());
  }
  const bool was_active = object.hierarchy_active_;
  // Marked before any callback runs, so a Destroy or SetActive on this object from inside one
  // returns at once.
  object.destroyed_ = true;
  object.hierarchy_active_ = false;
  for (const auto& component : object.components_) {
    if (was_active && component->enable_notified_) {
      component->enable_notified_ = false;
      component->OnDisable();
    }
    routines_.StopAll(component.get());
  }
  // A second loop, so every component has had its OnDisable before the first OnDestroy. A
  // component that never had Awake gets no OnDestroy.
  for (const auto& component : object.components_) {
    if (component->awoken_) component->OnDestroy();
    std::erase(pending_starts_, component.get());
  }
  if (!destroying_) {
    for (auto& [type, registry] : registries_) registry.forget(registry.list.get(), object);
  }
  tweens_.Kill(object);
  object.lifetime_.reset();
  has_destroyed_ = true;
}

void Scene::Start() {
  started_ = true;
  // Objects created by an Awake in this loop deliver their own activation, as started_ is already
  // set. When the loop reaches them their state matches and nothing is called twice.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    GameObject& object = *objects_[i];
    if (object.transform().parent() == nullptr) DeliverActivation(object);
  }
  RunPendingStarts();
}

void Scene::Awaken(GameObject& object) {
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    if (!object.hierarchy_active_) return;  // a creation step switched its own object off
    Component& component = *object.components_[i];
    if (!component.awoken_) {
      // The flag is set before the call, so an Awake that switches its object off and on again is
      // not run a second time.
      component.awoken_ = true;
      component.Awake();
      if (!object.hierarchy_active_) return;
    }
    if (component.enabled_ && !component.enable_notified_) {
      component.enable_notified_ = true;
      component.OnEnable();
    }
    // A component can be queued twice: one added during another's Awake is queued by
    // OnComponentAdded and again when this loop reaches it. RunPendingStarts skips the second
    // entry through started_.
    if (!component.started_) pending_starts_.push_back(&component);
  }
}

void Scene::DeliverActivation(GameObject& object) {
  if (!started_ || object.isDestroyed()) return;
  const bool now_active = object.activeInHierarchy();
  // A child whose own flag is off stays false when its parent turns on, so it gets no calls. Its
  // children are still visited.
  if (now_active != object.hierarchy_active_) {
    object.hierarchy_active_ = now_active;
    if (now_active) {
      Awaken(object);
    } else {
      for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& component = *object.components_[i];
        if (component.enable_notified_) {
          component.enable_notified_ = false;
          component.OnDisable();
        }
        routines_.StopAll(&component);
      }
    }
  }
  for (int i = 0; i < object.transform().childCount(); ++i) {
    DeliverActivation(object.transform().GetChild(i).gameObject());
  }
}

void Scene::OnActiveChanged(GameObject& object) {
  DeliverActivation(object);
}

void Scene::OnComponentAdded(GameObject& object, Component& component) {
  // Before Start, or on an inactive object, the component just waits: Awaken handles it when the
  // object is activated.
  if (!started_ || !object.hierarchy_active_) return;
  component.awoken_ = true;
  component.Awake();
  if (!object.hierarchy_active_) return;
  if (component.enabled_) {
    component.enable_notified_ = true;
    component.OnEnable();
  }
  pending_starts_.push_back(&component);
}

void Scene::OnComponentEnabledChanged(Component& component) {
  GameObject& object = component.gameObject();
  if (!object.hierarchy_active_ || !component.awoken_) return;
  if (component.enabled_ && !component.enable_notified_) {
    component.enable_notified_ = true;
    component.OnEnable();
    if (!component.started_) pending_starts_.push_back(&component);
  } else if (!component.enabled_ && component.enable_notified_) {
    // Routines are not stopped here, unlike in DeliverActivation, where the whole object goes
    // inactive.
    component.enable_notified_ = false;
    component.OnDisable();
  }
}

void Scene::RunPendingStarts() {
  while (!pending_starts_.empty()) {
    std::vector<Component*> due;
    // Swapping keeps `due` fixed while a Start queues more components; the outer loop then runs
    // those as well, until none are left.
    due.swap(pending_starts_);
    for (Component* component : due) {
      // A skipped component leaves the queue without starting. Enabling it or activating its
      // object queues it again.
      if (component->started_ || !component->isActiveAndEnabled()) continue;
      component->started_ = true;
      component->Start();
    }
  }
}

template <class Call>
void Scene::ForEachActiveComponent(Call call) {
  // Both counts are fixed up front, so objects and components added by a callback wait for the
  // next pass. Indexing survives a vector that grows meanwhile, and hierarchy_active_ is checked
  // again so a callback that switches its object off ends that object's turn.
  const std::size_t object_count = objects_.size();
  for (std::size_t i = 0; i < object_count; ++i) {
    GameObject& object = *objects_[i];
    const std::size_t component_count = object.components_.size();
    for (std::size_t j = 0; j < component_count && object.hierarchy_active_; ++j) {
      Component& component = *object.components_[j];
      if (component.started_ && component.enable_notified_) call(component);
    }
  }
}

void Scene::RunFixedStep() {
  time_.BeginFixedStep();
  RunPendingStarts();
  ForEachActiveComponent([](Component& c) { c.FixedUpdate(); });
  tweens_.UpdatePhysicsStep();
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->PhysicsStep(*this);
  time_.EndFixedStep();
}

void Scene::Frame(Ticks real_delta) {
  if (!started_) Start();
  time_.BeginFrame(real_delta);
  RunPendingStarts();
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->ProcessInput(*this);
  while (time_.FixedStepDue()) RunFixedStep();
  // Catches components made by input or physics, so they start before their first Update even when
  // no physics step was due.
  RunPendingStarts();
  ForEachActiveComponent([](Component& c) { c.Update(); });
  routines_.Tick();
  tweens_.UpdateFrame();
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->EndOfFrame(*this);
  // Placed before Draw so that drawing does not meet destroyed objects. One destroyed during Draw
  // stays until the next frame.
  RemoveDestroyed();
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->Draw(*this);
}

void Scene::RunFrames(int count) {
  for (int i = 0; i < count; ++i) Frame(kFrameTicks60);
}

void Scene::RunSeconds(double seconds) {
  // Frames are whole, so the last may pass the end: if each adds its full sixtieth, 0.02 seconds
  // takes two frames.
  const Ticks end = time_.unscaledTimeTicks() + GameTime::ToTicks(seconds);
  while (time_.unscaledTimeTicks() < end) Frame(kFrameTicks60);
}

void Scene::RemoveDestroyed() {
  if (!has_destroyed_) return;
  has_destroyed_ = false;
  std::erase_if(objects_, [](const auto& object) { return object->isDestroyed(); });
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  for (const auto& object : objects_) {
    if (object->activeInHierarchy() && object->CompareTag(tag)) return object.get();
  }
  return nullptr;
}

std::vector<GameObject*> Scene::FindAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> found;
  for (const auto& object : objects_) {
    if (object->activeInHierarchy() && object->CompareTag(tag)) found.push_back(object.get());
  }
  return found;
}

GameObject* Scene::Find(std::string_view name) const {
  for (const auto& object : objects_) {
    // Inactive objects are found here, unlike in the tag searches, so destroyed ones and templates
    // have to be ruled out explicitly.
    if (!object->isDestroyed() && !object->isTemplate() && object->name() == name) {
      return object.get();
    }
  }
  return nullptr;
}

}  // namespace unpark
