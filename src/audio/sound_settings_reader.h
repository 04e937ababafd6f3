#pragma once

// Reads the sound settings asset, "sounds/sound_settings.json": the clip each game sound
// plays (by name, a WAV file of the same folder) and the vibrations. Every member is
// required; each problem is reported with its JSON path and the defaults stand in for it.

#include <filesystem>
#include <vector>

#include "level/asset_problem.h"
#include "platform/audio/sound_settings.h"

namespace unpark {

class SoundSettingsReader {
 public:
  static constexpr const char* kFile = "sounds/sound_settings.json";

  static SoundSettings Read(const std::filesystem::path& assets_dir,
                            std::vector<AssetProblem>& errors);
};

}  // namespace unpark
