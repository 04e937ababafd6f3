#pragma once

// The four swipes a tutorial step can ask for, as the player sees them on the screen.
// Stored as their values in the tutorial asset.

namespace unpark {

enum class SwipeDirection { Left = 0, Top = 1, Right = 2, Down = 3 };

}  // namespace unpark
