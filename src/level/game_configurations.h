#pragma once

// The tuning shared by every level: car body colours and the hit tilt sequence. The
// speed values are kept for the tools; car motion reads its own template's values.
// `keptWinReplays` is how many replays of the newest wins a player's data keeps
// (kMinKeptWinReplays to kMaxKeptWinReplays; 20 when the file leaves it out).

#include <vector>

#include "core/types.h"
#include "level/collision_data.h"
#include "platform/random/random_source.h"

namespace unpark {

struct GameConfigurations {
  static constexpr int kMinKeptWinReplays = 1;
  static constexpr int kMaxKeptWinReplays = 1000;

  float maxSpeed = 0.0f;
  float acceleration = 0.0f;
  std::vector<Color> bodyColors;  // at least one when loaded from the assets
  std::vector<::unpark::CollisionData> collisionData;
  int keptWinReplays = 20;

  float MaxSpeed() const { return maxSpeed; }
  float Acceleration() const { return acceleration; }
  const std::vector<::unpark::CollisionData>& CollisionData() const { return collisionData; }
  int ColorsCount() const { return static_cast<int>(bodyColors.size()); }

  // The colour at `index`; opaque white when index < 0 or index ≥ ColorsCount().
  Color GetMovableBodyColor(int index) const;
  // A colour drawn uniformly from the list (one draw of random.Range(0, ColorsCount())).
  // With no colours it draws nothing and gives white.
  Color GetRandomMovableBodyColor(RandomSource& random) const;
};

}  // namespace unpark
