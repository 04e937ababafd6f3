/*
 * Queues pointer events and hands each one to the interface first, then to the registered surface
 * if the interface declines it. The down event decides for the whole touch: a hit starts a record
 * that claims the drags and the up that follow, while a miss clears it so they go to the surface.
 * Controls and named buttons are kept as raw pointers beside a weak lifetime of their object,
 * which is tested before the pointer is used.
 */
#include "platform/ui/event_system.h"

#include <utility>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/pointer_click_handler.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/ui_tree.h"

namespace unpark {

EventSystem* EventSystem::Of(Scene& scene) {
  return scene.FindService<EventSystem>();
}

void EventSystem::SetPointerHandler(PointerHandler& handler) {
  // Only the address is kept, so the handler has to be removed before it is destroyed.
  handler_ = &handler;
}

void EventSystem::RemovePointerHandler(const PointerHandler& handler) {
  if (handler_ == &handler) handler_ = nullptr;
}

void EventSystem::QueuePointerDown(Vec2 position) {
  queue_.push_back({PointerEventKind::kDown, position});
}

void EventSystem::QueueDrag(Vec2 position) {
  queue_.push_back({PointerEventKind::kDrag, position});
}

void EventSystem::QueuePointerUp(Vec2 position) {
  queue_.push_back({PointerEventKind::kUp, position});
}

void EventSystem::ProcessInput(Scene& scene) {
  // Taken out first: a handler that queues events, or swaps the surface, affects only
  // later frames and never the loop over this frame's events.
  const std::vector<QueuedEvent> events = std::exchange(queue_, {});
  for (const QueuedEvent& event : events) Deliver(scene, event);
}

void EventSystem::Deliver(Scene& scene, const QueuedEvent& event) {
  if (!DeliverToInterface(scene, event)) DeliverToSurface(event);
}

namespace {

// The control a touch on `object` reaches: on the object or the nearest one above it.
PointerClickHandler* ControlAt(const GameObject* object) {
  // A null object gives null, so a missed hit test can be passed straight in.
  for (const Transform* at = object ? &object->transform() : nullptr; at != nullptr;
       at = at->parent()) {
    const std::vector<PointerClickHandler*> found =
        at->gameObject().GetComponents<PointerClickHandler>();
    if (!found.empty()) return found.front();
  }
  return nullptr;
}

// Repeats the walk of ControlAt to learn which object holds the control, as PointerClickHandler
// offers no way to ask it.
GameObject* ObjectOf(const GameObject* object, const PointerClickHandler* control) {
  for (const Transform* at = object ? &object->transform() : nullptr; at != nullptr;
       at = at->parent()) {
    for (PointerClickHandler* found : at->gameObject().GetComponents<PointerClickHandler>()) {
      if (found == control) return &at->gameObject();
    }
  }
  return nullptr;
}

}  // namespace

const GameObject* EventSystem::pressedControl() const {
  if (!touch_.active || !touch_.control || touch_.lifetime.expired()) return nullptr;
  return touch_.owner;
}

bool EventSystem::DeliverToInterface(Scene& scene, const QueuedEvent& event) {
  switch (event.kind) {
    case PointerEventKind::kDown: {
      const GameObject* hit = UiTree::HitTest(scene, event.position);
      if (hit == nullptr) {
        // Without this, a down that misses while an older touch is still recorded would leave its
        // drags claimed by the interface.
        touch_ = {};
        return false;
      }
      PointerClickHandler* control = ControlAt(hit);
      GameObject* owner = ObjectOf(hit, control);
      // A hit without a control is still active, so its drags and up stay away from the surface.
      touch_ = {true, control, owner ? owner->lifetime() : std::weak_ptr<void>(), owner};
      return true;
    }
    case PointerEventKind::kDrag:
      return touch_.active;
    case PointerEventKind::kUp: {
      if (!touch_.active) return false;
      // Cleared before the click runs, so pressedControl() is already null inside the bindings.
      const InterfaceTouch touch = std::exchange(touch_, {});
      // Still taken although nothing is clicked: the surface saw no down for this touch and must
      // not get its up.
      if (touch.control == nullptr || touch.lifetime.expired()) return true;
      // Lifted elsewhere, the touch was taken back: nothing is clicked.
      if (ControlAt(UiTree::HitTest(scene, event.position)) == touch.control) {
        touch.control->OnPointerClick();
      }
      return true;
    }
  }
  return false;
}

void EventSystem::DeliverToSurface(const QueuedEvent& event) const {
  if (handler_ == nullptr) return;
  const PointerEventData data{event.position};
  switch (event.kind) {
    case PointerEventKind::kDown:
      handler_->OnPointerDown(data);
      break;
    case PointerEventKind::kDrag:
      handler_->OnDrag(data);
      break;
    case PointerEventKind::kUp:
      handler_->OnPointerUp(data);
      break;
  }
}

bool EventSystem::Submit(GameObject& target) {
  bool clicked = false;
  // Submit stands left of the `||` so that a button that ran does not stop the later ones from
  // being submitted.
  for (Button* button : target.GetComponents<Button>()) clicked = button->Submit() || clicked;
  return clicked;
}

bool EventSystem::Cancel(const Scene& scene) {
  const std::vector<UiElement> elements = UiTree::Collect(scene);
  // Walks from the topmost element down. A button that refuses runs no bindings, so the collected
  // elements still hold for the next try; the first that runs ends the search.
  for (auto at = elements.rbegin(); at != elements.rend(); ++at) {
    for (Button* button : at->object->GetComponents<Button>()) {
      if (button->cancel && button->Submit()) return true;
    }
  }
  return false;
}

void EventSystem::RegisterButton(std::string name, Button& button) {
  buttons_[std::move(name)] = {&button, button.gameObject().lifetime()};
}

bool EventSystem::Press(std::string_view name) {
  Button* button = Find(name);
  return button != nullptr && button->Submit();
}

std::vector<std::string> EventSystem::ButtonNames() const {
  std::vector<std::string> names;
  for (const auto& [name, entry] : buttons_) {
    // Entries of destroyed objects stay in the map until their name is registered again, so they
    // are filtered out here and in Find.
    if (!entry.lifetime.expired()) names.push_back(name);
  }
  return names;
}

Button* EventSystem::Find(std::string_view name) const {
  const auto found = buttons_.find(name);
  if (found == buttons_.end() || found->second.lifetime.expired()) return nullptr;
  return found->second.button;
}

}  // namespace unpark
