#pragma once

// The interface's event system, a scene service. Pointer events are queued as they come
// (from the window, or from a test or tool) and delivered at the start of the next frame,
// in the order they were queued. Events queued while the frame's events are being
// delivered wait for the next frame.
//
// A touch that goes down on an element of a screen-space canvas that takes touches (see
// UiTree) belongs to the interface: the field never sees it, and when it comes up again
// on the same control (a button or toggle on the element or above it), that control is
// clicked. Every other touch goes to the one pointer handler registered as the
// full-screen input surface beneath the interface; with none registered it is dropped.
//
// It also activates buttons without a pointer: `Submit` sends the submit event to the
// buttons of an object, and buttons registered under a name can be pressed by that name,
// so a runner without a screen can press "play" the way a finger would. Back presses the
// topmost panel's way-back button.
//
// Added to a scene with `scene.AddService<EventSystem>(std::make_unique<EventSystem>())`.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "platform/scene/scene_system.h"

namespace unpark {

class Button;
class GameObject;
class PointerClickHandler;
class PointerHandler;

class EventSystem final : public SceneSystem {
 public:
  // The event system of a scene, or null when the scene has none.
  static EventSystem* Of(Scene& scene);

  // Makes `handler` the input surface, in place of any earlier one.
  void SetPointerHandler(PointerHandler& handler);
  // Detaches `handler` if it is the input surface; any other handler stays.
  void RemovePointerHandler(const PointerHandler& handler);
  PointerHandler* pointerHandler() const { return handler_; }

  // Positions in screen pixels, origin bottom-left.
  void QueuePointerDown(Vec2 position);
  void QueueDrag(Vec2 position);
  void QueuePointerUp(Vec2 position);
  int queuedEventCount() const { return static_cast<int>(queue_.size()); }

  // Sends the submit event to every button on `target`. True when a button ran its click.
  bool Submit(GameObject& target);
  // Back: submits the way-back button (`Button::cancel`) drawn last among those that can
  // be pressed now, so the panel on top closes. False when no such button ran.
  bool Cancel(const Scene& scene);

  // Names `button` for `Press`; a name registered again points at the new button. An
  // entry ends by itself when the button's object is destroyed.
  void RegisterButton(std::string name, Button& button);
  // Submits the button registered as `name`. False when no live button has that name, or
  // the button did not run its click (not interactable, or its object inactive).
  bool Press(std::string_view name);
  // The names of the live registered buttons, in alphabetical order.
  std::vector<std::string> ButtonNames() const;

  // The object of the control a touch in progress went down on, for drawing it pressed;
  // null when no touch holds a control.
  const GameObject* pressedControl() const;

  void ProcessInput(Scene& scene) override;

 private:
  // A touch the interface took, and the control it went down on (null: none, it only
  // stops the touch reaching the field).
  struct InterfaceTouch {
    bool active = false;
    PointerClickHandler* control = nullptr;
    std::weak_ptr<void> lifetime;  // of the control's object
    const GameObject* owner = nullptr;
  };

  enum class PointerEventKind { kDown, kDrag, kUp };
  struct QueuedEvent {
    PointerEventKind kind;
    Vec2 position;
  };
  struct RegisteredButton {
    Button* button = nullptr;
    std::weak_ptr<void> lifetime;  // of the button's object
  };

  void Deliver(Scene& scene, const QueuedEvent& event);
  // True when the interface took the event.
  bool DeliverToInterface(Scene& scene, const QueuedEvent& event);
  void DeliverToSurface(const QueuedEvent& event) const;
  Button* Find(std::string_view name) const;

  PointerHandler* handler_ = nullptr;
  std::vector<QueuedEvent> queue_;
  InterfaceTouch touch_;
  std::map<std::string, RegisteredButton, std::less<>> buttons_;
};

}  // namespace unpark
