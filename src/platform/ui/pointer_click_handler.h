#pragma once

// A control that a tap activates: a touch that goes down and comes up on it. The event
// system finds it on the touched element or the nearest element above it.

namespace unpark {

class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  // True when the control acted on the click.
  virtual bool OnPointerClick() = 0;

 protected:
  PointerClickHandler() = default;
  PointerClickHandler(const PointerClickHandler&) = default;
  PointerClickHandler& operator=(const PointerClickHandler&) = default;
};

}  // namespace unpark
