#include "platform/ui/event_system.h"

#include <utility>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/pointer_handler.h"

namespace unpark {

EventSystem* EventSystem::Of(Scene& scene) {
  return scene.FindService<EventSystem>();
}

void EventSystem::SetPointerHandler(PointerHandler& handler) {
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

void EventSystem::ProcessInput(Scene&) {
  // Taken out first: a handler that queues events, or swaps the surface, affects only
  // later frames and never the loop over this frame's events.
  const std::vector<QueuedEvent> events = std::exchange(queue_, {});
  for (const QueuedEvent& event : events) Deliver(event);
}

void EventSystem::Deliver(const QueuedEvent& event) const {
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
  for (Button* button : target.GetComponents<Button>()) clicked = button->Submit() || clicked;
  return clicked;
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
