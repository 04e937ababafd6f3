#pragma once

// The props' animations, from `effects/animations.json` in the assets directory:
//
//   { "format": 1,
//     "controllers": {
//       "route_sign": {
//         "triggers": {
//           "69 Trigger": { "tracks": [
//             { "target": "Face", "euler": [[0, 0, 0, 0], [0.6, 0, 180, 0]] } ] } },
//         "idle": { "tracks": [ ... ] } } } }
//
// A controller maps trigger names to clips; its "start" clip plays once when the animator
// first runs and its "idle" clip loops under everything from then on. Each
// track moves one part ("target", a path below the animator's object, "" for the object
// itself) by one of "position", "euler" or "scale", keyed as [seconds, x, y, z] in time
// order. An Animator picks its controller by name ("controller").

#include <filesystem>
#include <string_view>
#include <vector>

#include "level/asset_problem.h"
#include "platform/effects/animation_library.h"

namespace unpark {

class Scene;

inline constexpr std::string_view kAnimationsFile = "effects/animations.json";

class AnimationLibraryReader {
 public:
  // Every problem goes to `errors`; the controllers that read cleanly come back.
  static AnimationLibrary Load(const std::filesystem::path& assets_dir,
                               std::vector<AssetProblem>& errors);
  static AnimationLibrary Parse(std::string_view text, std::vector<AssetProblem>& errors);
  // Reports every animator of the scene that names a controller the library lacks, or a
  // part its controller moves that the animator's object does not have.
  static void CheckAnimators(const Scene& scene, const AnimationLibrary& library,
                             std::vector<AssetProblem>& errors);
};

}  // namespace unpark
