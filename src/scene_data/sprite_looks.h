#pragma once

// How the interface's sprites look, from `ui/sprites.json` in the assets directory:
//
//   { "format": 1,
//     "sprites": {
//       "button": { "corner": 0.3 },
//       "coin": { "corner": 0.5, "inset": 0.7, "insetColor": [0.93, 0.62, 0.1, 1] },
//       "replay": { "corner": 0.5, "label": "↻", "labelSize": 0.6 } } }
//
// Each key is a sprite name the scene's images use; the fields are those of SpriteLook,
// and every one may be left out. Where and in what colour a sprite is drawn is the scene's
// business: this only says what the picture is.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "level/asset_problem.h"
#include "platform/render/sprite_look.h"

namespace unpark {

inline constexpr std::string_view kSpritesFile = "ui/sprites.json";

class SpriteLooks {
 public:
  using Looks = std::map<std::string, SpriteLook, std::less<>>;

  // Every problem goes to `errors`; the looks that read cleanly come back.
  static Looks Load(const std::filesystem::path& assets_dir, std::vector<AssetProblem>& errors);
  static Looks Parse(std::string_view text, std::vector<AssetProblem>& errors);
};

}  // namespace unpark
