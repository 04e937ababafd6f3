#pragma once

#include <ostream>
#include <string>

#include "core/types.h"

namespace unpark {

// An axis-aligned rectangle: its bottom-left corner and its size.
struct UiRect {
  Vec2 min{0.0f};
  Vec2 size{0.0f};

  Vec2 max() const { return min + size; }
  Vec2 center() const { return min + size * 0.5f; }
  // Edges count as inside, so a tap on a button's border presses it.
  bool Contains(Vec2 point) const {
    return point.x >= min.x && point.y >= min.y && point.x <= min.x + size.x &&
           point.y <= min.y + size.y;
  }
  UiRect Scaled(float factor) const { return {min * factor, size * factor}; }
  friend bool operator==(const UiRect&, const UiRect&) = default;
};

// For test and log messages: "(x, y) w × h".
std::string ToString(const UiRect& rect);
inline void PrintTo(const UiRect& rect, std::ostream* out) {
  *out << ToString(rect);
}

}  // namespace unpark
