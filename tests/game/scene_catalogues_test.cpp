/*
 * Checks that names in the asset files are looked up in catalogues of known names, and that a
 * wrong one is refused with the nearest known name as a hint. The first tests call the catalogues
 * directly. The others copy the shipped assets, break one file by a misspelling or by cutting it
 * short, and expect either an asset problem with file, path and message from building the scene,
 * or exit status 2 from the real game. The table of broken cases serves both. Each break is made
 * in the copy, so the shipped assets stay as they are.
 */
#include "scene_data/scene_catalogues.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/game_scene.h"
#include "platform/memory/memory_preference_store.h"
#include "platform/render/mesh_catalogue.h"
#include "platform/scene/name_catalogue.h"
#include "support/shell_command.h"

namespace unpark {
namespace {

namespace fs = std::filesystem;

// The catalogue sorts its names and drops the second "coin". Lookup is exact, including upper and
// lower case, but the nearest name is still found for "Coin", one letter away.
TEST(NameCatalogue, ARefusedNameComesWithTheNearestKnownOne) {
  const NameCatalogue sprites("sprite", "in ui/sprites.json",
                              {"replay", "button", "coin", "close", "coin"});
  EXPECT_EQ(sprites.names(), (std::vector<std::string>{"button", "close", "coin", "replay"}));
  EXPECT_TRUE(sprites.Contains("coin"));
  EXPECT_FALSE(sprites.Contains("Coin"));
  // For "coise", changing s to n and dropping e gives "coin", while adding l and dropping i gives
  // "close": two edits each, and "close" sorts first.
  const std::pair<const char*, const char*> nearest[] = {
      {"buton", "button"}, {"Coin", "coin"},   {"replya", "replay"},
      {"closed", "close"}, {"coise", "close"},  // two edits from "coin" as from "close": the first
                                                // in name order
  };
  for (const auto& [asked, known] : nearest) EXPECT_EQ(sprites.Nearest(asked), known) << asked;
  EXPECT_EQ(sprites.Unknown("buton"),
            "no sprite \"buton\" in ui/sprites.json; did you mean \"button\"?");
  // An empty catalogue has no nearest name to offer, so the message takes another form.
  EXPECT_EQ(NameCatalogue("clip", "in sounds/", {}).Unknown("hit"),
            "no clip \"hit\" in sounds/, which has none at all");
}

// Car numbers run from 1 to 9 without a leading zero, and a car's name needs its part: "car_2"
// alone is not a mesh.
TEST(MeshCatalogue, KnowsEachMeshByOneSpellingOnly) {
  const NameCatalogue& meshes = MeshCatalogue::Names();
  for (const char* name : {"car_1_body", "car_9_windows", "harbour_left", "cone", "coin", "box"})
    EXPECT_TRUE(meshes.Contains(name)) << name;
  for (const char* name : {"car_0_body", "car_10_body", "car_02_body", "car_2", "city", "lorry"})
    EXPECT_FALSE(meshes.Contains(name)) << name;
  EXPECT_EQ(MeshCatalogue::Car("car_3_windows")->cells, 3);
  EXPECT_EQ(meshes.Nearest("car_2_bdy"), "car_2_body");
}

// One name misspelt, or a file of names cut short, in a copy of the shipped assets.
struct MisspeltCase {
  // Names the test and is also the key by which Misspelt finds a case.
  const char* name;
  const char* file;     // the file changed, and the one the problem names
  const char* from;     // its first occurrence is replaced
  const char* to;       // null: the file ends before it
  const char* path;     // null: where the misspelt name now stands in the scene file
  const char* message;  // a fragment of it
};

// The text to replace must occur in its file exactly as written here, spaces included. A case
// without a path needs its replacement in the form "key": "value", because the path is then found
// by searching for that member. The truncated files expect an empty path, since text that does not
// parse has no place to point to.
const MisspeltCase kMisspelt[] = {
    MisspeltCase{"Mesh", "templates/cone.json", R"("mesh": "cone")", R"("mesh": "cnoe")",
                 "/children/0/children/0/components/0/mesh",
                 R"(no mesh "cnoe" among the meshes the game makes; did you mean "cone"?)"},
    MisspeltCase{"Sprite", "scene/scene.json", R"("sprite": "coin")", R"("sprite": "cion")",
                 nullptr, R"(no sprite "cion" in ui/sprites.json; did you mean "coin"?)"},
    MisspeltCase{"ToggleSprite", "scene/scene.json", R"("trueSprite": "toggle_on")",
                 R"("trueSprite": "toggle_onn")", nullptr, R"(did you mean "toggle_on"?)"},
    MisspeltCase{
        "ParticleLook", "templates/car_2.json", R"("name": "HitParticle")",
        R"("name": "HitParticel")", "/children/2/name",
        R"(no particle look "HitParticel" in effects/particles.json; did you mean "HitParticle"?)"},
    MisspeltCase{"Clip", "scene/scene.json", R"("clip": "hit")", R"("clip": "hti")", nullptr,
                 R"(no clip "hti" in sounds/; did you mean "hit"?)"},
    MisspeltCase{"SoundSettingsClip", "sounds/sound_settings.json", R"("hornShort": "horn_short")",
                 R"("hornShort": "hron_short")", "/hornShort",
                 R"(no clip "hron_short" in sounds/; did you mean "horn_short"?)"},
    MisspeltCase{"TruncatedParticles", "effects/particles.json", R"("Jet")", nullptr, "",
                 "invalid JSON"},
    MisspeltCase{"TruncatedSprites", "ui/sprites.json", R"("toggle_on")", nullptr, "",
                 "invalid JSON"}};

// Picks a case by name for the run test. The name must be one in the table, as there is no result
// for an unknown one.
const MisspeltCase& Misspelt(std::string_view name) {
  return *std::find_if(std::begin(kMisspelt), std::end(kMisspelt),
                       [&](const MisspeltCase& c) { return c.name == name; });
}

void PrintTo(const MisspeltCase& c, std::ostream* os) {
  *os << c.name;
}

// The JSON pointer of the first member that reads `member` ({"key": value}), so the
// cases do not move each time the scene gains an object.
bool FindMember(const nlohmann::ordered_json& node, const nlohmann::ordered_json& member,
                const std::string& at, std::string& found) {
  // Goes through the tree depth first in file order, which ordered_json keeps. In {"a":
  // [{"sprite": "cion"}]} a search for that sprite member gives "/a/0/sprite".
  if (node.is_object()) {
    for (const auto& [key, value] : node.items()) {
      // The comma sets the path and then returns true; callers further up pass the true on without
      // touching the path.
      if (member.contains(key) && member[key] == value) return found = at + "/" + key, true;
      if (FindMember(value, member, at + "/" + key, found)) return true;
    }
  } else if (node.is_array()) {
    for (std::size_t i = 0; i < node.size(); ++i)
      if (FindMember(node[i], member, at + "/" + std::to_string(i), found)) return true;
  }
  return false;
}

// Wraps the member in braces so that it parses as an object of one key. The result is empty if
// nothing matches, and parsing throws on a broken file, so this is only for files that are still
// valid JSON.
std::string PathOf(const fs::path& file, const char* member) {
  std::ifstream in(file);
  std::string found;
  FindMember(nlohmann::ordered_json::parse(in),
             nlohmann::ordered_json::parse(std::string("{") + member + "}"), "", found);
  return found;
}

// A copy of the shipped assets in a fresh temp directory, to break.
class CopiedAssets : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "_" + test->name();
    // Names of parameterised tests contain slashes, which would otherwise turn into nested
    // folders.
    std::replace(name.begin(), name.end(), '/', '_');
    dir_ = fs::temp_directory_path() /
           ("unpark_catalogues_" + std::to_string(::getpid()) + "_" + name);
    // A folder left by an earlier process with the same id would make the copy below fail on files
    // that already exist.
    fs::remove_all(dir_);
    fs::copy(UNPARK_DEFAULT_ASSETS, dir_, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Changes the first occurrence of the text, or with a null replacement cuts the file off just
  // before it. The check also catches a shipped file that no longer has the text, where the test
  // would otherwise run on unbroken assets.
  void Replace(const fs::path& file, const std::string& from, const char* to) {
    std::ostringstream text;
    text << std::ifstream(file).rdbuf();
    std::string changed = text.str();
    const std::size_t at = changed.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << file;
    if (to) {
      changed.replace(at, from.size(), to);
    } else {
      changed.resize(at);
    }
    std::ofstream(file, std::ios::trunc) << changed;
  }

  fs::path dir_;
};

class MisspeltNameTest : public CopiedAssets, public ::testing::WithParamInterface<MisspeltCase> {};

TEST_P(MisspeltNameTest, IsAnAssetErrorWithItsFilePathAndTheNearestName) {
  const MisspeltCase& c = GetParam();
  Replace(dir_ / c.file, c.from, c.to);
  // Searched after the replacement, because only the changed file contains the misspelt member.
  // The truncated cases bring their own path and so are never parsed here.
  const std::string path = c.path ? c.path : PathOf(dir_ / c.file, c.to);
  // Keeps preferences in memory, so building the scene touches no save on disk.
  MemoryPreferenceStore store;
  const GameSceneBuild build = GameScene::Build(dir_, store);
  EXPECT_EQ(build.scene, nullptr);
  std::string got;
  bool found = false;
  for (const AssetProblem& problem : build.errors) {
    got += problem.Format() + "\n";
    // File, path and message must all fit the same problem; matches spread over several do not
    // count. The loop goes on after a match so that a failure can list everything that was
    // reported.
    found |= problem.file == c.file && problem.path == path &&
             problem.message.find(c.message) != std::string::npos;
  }
  EXPECT_TRUE(found) << "wanted " << c.file << ": " << path << ": ..." << c.message << "\ngot:\n"
                     << got;
}

INSTANTIATE_TEST_SUITE_P(Shipped, MisspeltNameTest, ::testing::ValuesIn(kMisspelt),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

class MisspeltNameRunTest : public CopiedAssets {};

// The game refuses such assets before it plays, headless and in a window alike, and says
// why in the same words.
TEST_F(MisspeltNameRunTest, StopsTheGameWithExitStatusTwo) {
  std::ofstream(dir_ / "play.txt") << "press play\nwait 1\n";
  const auto run = [&](const std::string& mode) {
    // The offscreen video driver lets the screenshot mode run on a machine without a display.
    return test_support::RunShellCommand(
        "ALSOFT_DRIVERS=null ALSOFT_LOGLEVEL=0 SDL_VIDEODRIVER=offscreen '" UNPARK_BINARY
        "' --assets '" +
        dir_.string() + "' --data-dir '" + (dir_ / "data").string() + "' --script '" +
        (dir_ / "play.txt").string() + "' " + mode + " 2>&1");
  };
  const std::pair<MisspeltCase, const char*> breaks[] = {
      {Misspelt("Sprite"), "did you mean \"coin\"?"},
      {Misspelt("TruncatedParticles"), "effects/particles.json: invalid JSON"}};
  for (const auto& [broken, said] : breaks) {
    Replace(dir_ / broken.file, broken.from, broken.to);
    for (const std::string& mode :
         {std::string("--headless"), "--screenshot '" + (dir_ / "shot.png").string() + "'"}) {
      const test_support::RunResult result = run(mode);
      EXPECT_EQ(result.exitCode, 2) << broken.name << " " << mode << "\n" << result.output;
      EXPECT_NE(result.output.find(said), std::string::npos) << result.output;
    }
    // Puts the shipped file back, so the next round has only its own break to report.
    fs::copy_file(fs::path(UNPARK_DEFAULT_ASSETS) / broken.file, dir_ / broken.file,
                  fs::copy_options::overwrite_existing);
  }
  // No picture may exist, which shows that the game stopped before it drew the requested frame.
  EXPECT_FALSE(fs::exists(dir_ / "shot.png"));
}

}  // namespace
}  // namespace unpark
