#pragma once

// The one switch that decides whether presses on the field count. The level flow closes
// it while a level's objects appear and when a level ends, and opens it a second after
// the bounce-in starts; the start panel and the win panel's button open it when they
// have appeared. The touch handler reads it as its `Enabled` flag.

namespace unpark {

struct InputGate {
  static inline bool Enabled = false;
};

}  // namespace unpark
