#pragma once

// How the particle effects look, from `effects/particles.json` in the assets directory:
//
//   { "format": 1,
//     "effects": {
//       "HitParticle": { "burst": 14, "color": [1, 0.9, 0.6, 1], "size": 0.08,
//                        "speed": 3, "gravity": -8, "life": 0.35 },
//       "Trail_0": { "rate": 40, "color": [0.8, 0.8, 0.8, 0.5], "size": 0.1, "grow": 3,
//                    "speed": 0.3, "rise": 0.4, "life": 0.7 },
//       "Angry": { "burst": 1, "text": "!!", "size": 0.35, "rise": 1, "speed": 0,
//                  "life": 1 } } }
//
// Each key is the name of an effect's object in the templates and the scene. The fields
// are those of ParticleLook; every one may be left out.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "level/asset_problem.h"
#include "platform/render/particle_look.h"

namespace unpark {

inline constexpr std::string_view kParticlesFile = "effects/particles.json";

class ParticleLooks {
 public:
  using Looks = std::map<std::string, ParticleLook, std::less<>>;

  // Every problem goes to `errors`; the looks that read cleanly come back.
  static Looks Load(const std::filesystem::path& assets_dir, std::vector<AssetProblem>& errors);
  static Looks Parse(std::string_view text, std::vector<AssetProblem>& errors);
};

}  // namespace unpark
