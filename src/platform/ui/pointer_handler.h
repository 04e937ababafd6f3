#pragma once

// Receives the pointer events of the full-screen input surface. Every touch arrives as one
// pointer-down, any number of drags while the finger moves, then one pointer-up.

#include "platform/ui/pointer_event_data.h"

namespace unpark {

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;

  virtual void OnPointerDown(const PointerEventData& eventData) = 0;
  virtual void OnDrag(const PointerEventData& eventData) = 0;
  virtual void OnPointerUp(const PointerEventData& eventData) = 0;

 protected:
  PointerHandler() = default;
  PointerHandler(const PointerHandler&) = default;
  PointerHandler& operator=(const PointerHandler&) = default;
};

}  // namespace unpark
