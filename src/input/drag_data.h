#pragma once

#include "core/types.h"

namespace unpark {

class MovableController;

// The press in progress on the field. There is one record, not one per finger: a new press
// overwrites it.
struct DragData {
  MovableController* Movable = nullptr;  // the car that was pressed
  Vec2 PressPosition{0.0f};              // where the press began, in screen pixels
};

}  // namespace unpark
