// Every asset file the game reads as text before it builds the scene, damaged: an input's
// first line names the file (as "data/level_database.json"; a name that is none picks one
// by its bytes) and the rest is its text. Each goes through the reader the game's loader
// calls, in memory; a damaged file must come back as reported problems, never as a crash,
// a hang or a leak. fuzz_asset_files reads every file the way a starting game does.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "input/tutorial_database.h"
#include "level/level_assets_loader.h"
#include "level/level_database.h"
#include "scene_data/animation_library_reader.h"
#include "scene_data/particle_looks.h"
#include "scene_data/sprite_looks.h"

namespace unpark::fuzz {
namespace {

enum class Reader { kLevelSet, kTutorials, kParticles, kSprites, kAnimations };

struct AssetKind {
  std::string_view file;
  Reader reader;
};

constexpr std::array kKinds{
    AssetKind{kLevelDatabaseFile, Reader::kLevelSet},
    AssetKind{kGameConfigurationsFile, Reader::kLevelSet},
    AssetKind{kLevelsRewardFile, Reader::kLevelSet},
    AssetKind{kBonusLevelTriesFile, Reader::kLevelSet},
    AssetKind{kWayPointPosFile, Reader::kLevelSet},
    AssetKind{TutorialDatabase::kFile, Reader::kTutorials},
    AssetKind{"effects/particles.json", Reader::kParticles},
    AssetKind{"ui/sprites.json", Reader::kSprites},
    AssetKind{kAnimationsFile, Reader::kAnimations},
};

struct Shipped {
  AssetTexts levelSet;
  LevelDatabase database;
};

Shipped* shipped = nullptr;

void ReadLevelSet(std::string_view file, std::string_view text) {
  AssetTexts texts = shipped->levelSet;
  texts[std::string(file)] = std::string(text);
  const LevelAssetsLoadResult loaded = LoadLevelAssetsFromTexts(texts);
  if (!loaded.ok() && loaded.errors.empty())
    Broken("a level set that did not load reported no error");
}

}  // namespace
}  // namespace unpark::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace unpark;
  using namespace unpark::fuzz;
  QuietLog();
  shipped = new Shipped();
  for (const AssetKind& kind : kKinds) {
    if (kind.reader == Reader::kLevelSet) {
      shipped->levelSet[std::string(kind.file)] = ReadText(ShippedAssets() / kind.file);
    }
  }
  std::vector<AssetProblem> errors, warnings;
  std::optional<LevelDatabase> database =
      ParseLevelDatabase(shipped->levelSet[std::string(kLevelDatabaseFile)],
                         std::string(kLevelDatabaseFile), errors, warnings);
  if (!database) Broken("the shipped level database does not load");
  shipped->database = std::move(*database);
  std::atexit([] { delete shipped; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace unpark;
  using namespace unpark::fuzz;
  const NamedText input(data, size);
  const auto named = std::find_if(kKinds.begin(), kKinds.end(),
                                  [&](const AssetKind& kind) { return kind.file == input.name; });
  const AssetKind& kind = named != kKinds.end() ? *named : kKinds[input.Pick(kKinds.size())];
  const std::string_view text = input.text;
  std::vector<AssetProblem> errors;
  switch (kind.reader) {
    case Reader::kLevelSet:
      ReadLevelSet(kind.file, text);
      break;
    case Reader::kTutorials:
      TutorialDatabase::Read(text, shipped->database, errors);
      break;
    case Reader::kParticles:
      ParticleLooks::Parse(text, errors);
      break;
    case Reader::kSprites:
      SpriteLooks::Parse(text, errors);
      break;
    case Reader::kAnimations:
      AnimationLibraryReader::Parse(text, errors);
      break;
  }
  return 0;
}
