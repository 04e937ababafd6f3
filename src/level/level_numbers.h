#pragma once

// The level numbers the level sequence plays: 0 to 32, then 11 to 32 again without end.
// Assets indexed by level number need an entry for each of them.

namespace unpark {

inline constexpr int kPlayedLevelNumbers = 33;

}  // namespace unpark
