#pragma once

// Physics layers and tags the game relies on.

namespace unpark {

inline constexpr int kCarLayer = 8;
inline constexpr int kObstacleLayer = 9;
inline constexpr int kWorldSpaceButtonLayer = 10;
inline constexpr int kSceneryLayer = 13;

inline constexpr const char* kPlayerTag = "Player";
inline constexpr const char* kWorldSpaceButtonTag = "WorldSpaceButton";
inline constexpr const char* kFloorTag = "Floor";
inline constexpr const char* kCoinsGatherPointTag = "CoinsGatherPoint";

}  // namespace unpark
