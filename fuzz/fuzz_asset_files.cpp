// The game starting over a copy of its assets in which one file is damaged: an input's first
// line names the file (as "scene/scene.json"; a name that is none picks one of the shipped
// files by its bytes) and the rest is its text. The scene is built from the directory as a
// starting game builds it, templates, scene, animations, sounds and the ad network included.
// A damaged file must come back as reported problems, never as a crash, a hang or a leak; a
// scene that still builds plays its start screen and the first level for a moment.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "game/game_scene.h"
#include "platform/memory/memory_preference_store.h"

namespace unpark::fuzz {
namespace {

struct Shipped {
  ScratchAssets scratch;
  std::vector<std::string> files;  // every JSON file, relative to the assets directory
};

Shipped* shipped = nullptr;

const std::string& FileNamed(const NamedText& input) {
  const auto found = std::find(shipped->files.begin(), shipped->files.end(), input.name);
  if (found != shipped->files.end()) return *found;
  return shipped->files[input.Pick(shipped->files.size())];
}

void Play(GameScene& game) {
  for (int frame = 0; frame < 90; ++frame) game.RunFrame();
  game.PressButton("play");
  for (int frame = 0; frame < 90; ++frame) game.RunFrame();
}

}  // namespace
}  // namespace unpark::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace unpark::fuzz;
  QuietLog();
  shipped = new Shipped();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(ShippedAssets())) {
    if (entry.path().extension() != ".json") continue;
    shipped->files.push_back(entry.path().lexically_relative(ShippedAssets()).generic_string());
  }
  std::sort(shipped->files.begin(), shipped->files.end());
  if (shipped->files.empty()) Broken("no asset files in " + ShippedAssets().string());
  std::atexit([] { delete shipped; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace unpark;
  using namespace unpark::fuzz;
  const NamedText input(data, size);
  const std::string& file = FileNamed(input);
  shipped->scratch.Replace(file, input.text);
  {
    MemoryPreferenceStore store;
    GameSceneBuild build = GameScene::Build(shipped->scratch.dir(), store);
    if (!build.scene && build.errors.empty())
      Broken("a scene that was not built reported no error");
    if (build.ok()) Play(*build.scene);
  }
  shipped->scratch.Restore(file);
  return 0;
}
