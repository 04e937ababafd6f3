/*
 * Picks car body colours from the loaded list and falls back to white where it has none to give.
 */
#include "level/game_configurations.h"

#include <cstddef>

namespace unpark {

Color GameConfigurations::GetMovableBodyColor(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= bodyColors.size()) return Color::White();
  return bodyColors[static_cast<std::size_t>(index)];
}

Color GameConfigurations::GetRandomMovableBodyColor(RandomSource& random) const {
  // Returning here keeps Range from getting an empty span.
  if (bodyColors.empty()) return Color::White();
  return GetMovableBodyColor(random.Range(0, ColorsCount()));
}

}  // namespace unpark
