#pragma once

// A component attached to a scene object. The scene calls its lifecycle steps:
//   Awake       once, when its object is first active in the scene (at scene start every
//               Awake runs before any Start)
//   OnEnable    after Awake, and whenever object and component become active again
//   Start       once, before its first frame or physics callback
//   FixedUpdate every physics step;  Update every frame
//   OnCollisionEnter / OnTriggerEnter  on contact begin and trigger entry
//   OnDisable   when object or component stops being active and enabled
//   OnDestroy   when the object is destroyed or the scene is torn down (after Awake only)
// Controllers with a static front door set it in Awake and clear it in OnDestroy, so a
// process can build and tear down many scenes in a row.
//
// Derive from `ComponentOf<Derived>` to get copying for templates. A component that
// points at parts of its own template tree remaps them in `RemapReferences`.

#include <memory>

#include "platform/routines/routine.h"

namespace unpark {

class CloneMap;
class Collider;
class GameObject;
class Scene;
class Transform;
struct Collision;

class Component {
 public:
  virtual ~Component() = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Scene& scene() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  virtual std::unique_ptr<Component> Clone() const = 0;
  virtual void RemapReferences(const CloneMap&) {}

 protected:
  // Once, when attached to its object: before any lifecycle step, before the scene starts
  // and in templates too. For components the scene keeps a list of (cameras, renderers).
  virtual void OnAttach() {}

  Component() = default;
  Component(const Component& other) : enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;

 private:
  friend class GameObject;
  friend class Scene;

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enable_notified_ = false;
};

template <class Derived, class Base = Component>
class ComponentOf : public Base {
 public:
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }

 protected:
  ComponentOf() = default;
  ComponentOf(const ComponentOf&) = default;
};

}  // namespace unpark
