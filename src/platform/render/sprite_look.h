#pragma once

// How an image's sprite is drawn, by the sprite's name ("button", "coin", "replay"): a
// rounded rectangle in the sprite's colour tinted by the image's (each channel
// multiplied, so a white image shows the sprite as it is), with an optional label on it. The corner
// is a fraction of the rectangle's shorter side (0.5 makes a disc or a pill); the label's size a
// fraction of its height.

#include <string>

#include "core/types.h"

namespace unpark {

struct SpriteLook {
  Color color = Color::White();
  float corner = 0.2f;
  std::string label;
  float labelSize = 0.5f;
  Color labelColor = Color::White();
  // An inner disc of this colour, this fraction of the shorter side across (0: none),
  // for a coin's rim.
  float inset = 0.0f;
  Color insetColor = Color::White();
};

}  // namespace unpark
