/*
 * Checks how sprite looks are read from JSON and that the game has a look for the sprites it uses.
 * The first two tests parse small texts, one valid and the others each with a single mistake, and
 * compare the looks and the reported problems. The last one loads the real asset folder, builds
 * the game scene over it and compares the sprite names found there with the loaded looks.
 */
#include "scene_data/sprite_looks.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/game_scene.h"
#include "platform/memory/memory_preference_store.h"
#include "platform/scene/scene.h"
#include "platform/ui/image.h"
#include "ui/kestrune_toggle.h"

namespace unpark {
namespace {

TEST(SpriteLooks, ReadsEveryFieldAndKeepsTheDefaultsOfTheRest) {
  std::vector<AssetProblem> errors;
  const SpriteLooks::Looks looks = SpriteLooks::Parse(
      R"({"format": 1, "sprites": {
          "coin": {"color": [1, 0.8, 0, 1], "corner": 0.5, "inset": 0.7,
                   "insetColor": [0.9, 0.6, 0.1, 1]},
          "skip": {"label": "SKIP", "labelSize": 0.3, "labelColor": [0, 0, 0, 1]},
          "panel": {}}})",
      errors);
  ASSERT_TRUE(errors.empty()) << errors.front().Format();
  ASSERT_EQ(looks.size(), 3u);
  const SpriteLook& coin = looks.at("coin");
  EXPECT_EQ(coin.color, (Color{1, 0.8f, 0, 1}));
  EXPECT_FLOAT_EQ(coin.corner, 0.5f);
  EXPECT_FLOAT_EQ(coin.inset, 0.7f);
  EXPECT_EQ(coin.insetColor, (Color{0.9f, 0.6f, 0.1f, 1}));
  const SpriteLook& skip = looks.at("skip");
  EXPECT_EQ(skip.label, "SKIP");
  EXPECT_FLOAT_EQ(skip.labelSize, 0.3f);
  EXPECT_EQ(skip.labelColor, (Color{0, 0, 0, 1}));
  // Compared with a default-built SpriteLook rather than a number, so changing the default corner
  // does not break the test.
  EXPECT_FLOAT_EQ(looks.at("panel").corner, SpriteLook{}.corner);
  EXPECT_EQ(looks.at("panel").color, Color::White());
}

// Each case puts one bad entry beside a good one. A value out of range is reported at the entry,
// while an unknown key, a wrong type or a short colour is reported at the field itself. In every
// case the whole bad entry is dropped and its neighbour stays.
TEST(SpriteLooks, ReportsBadEntriesWithTheirPathAndKeepsTheGoodOnes) {
  struct Case {
    const char* entry;
    const char* path;
  };
  const Case cases[] = {
      {R"({"corner": 0.6})", "/sprites/Bad"},
      {R"({"corner": -0.1})", "/sprites/Bad"},
      {R"({"inset": 2})", "/sprites/Bad"},
      {R"({"labelSize": 0})", "/sprites/Bad"},
      {R"({"label": 3})", "/sprites/Bad/label"},
      {R"({"colour": [1, 1, 1, 1]})", "/sprites/Bad/colour"},
      {R"({"color": [1, 1]})", "/sprites/Bad/color"},
      {R"("round")", "/sprites/Bad"},
  };
  for (const Case& c : cases) {
    std::vector<AssetProblem> errors;
    const auto looks = SpriteLooks::Parse(
        std::string(R"({"format": 1, "sprites": {"Good": {}, "Bad": )") + c.entry + "}}", errors);
    ASSERT_FALSE(errors.empty()) << c.entry;
    EXPECT_EQ(errors.front().file, "ui/sprites.json");
    EXPECT_EQ(errors.front().path, c.path) << errors.front().Format();
    EXPECT_TRUE(looks.contains("Good"));
    EXPECT_FALSE(looks.contains("Bad"));
  }
  std::vector<AssetProblem> errors;
  // Text that is not JSON gives no looks and at least one problem, rather than an exception.
  EXPECT_TRUE(SpriteLooks::Parse("{ broken", errors).empty());
  EXPECT_FALSE(errors.empty());
}

// A sprite without a look would still be drawn, as a plain rounded stand-in: the shipped
// scene should need none.
TEST(SpriteLooks, EverySpriteTheShippedSceneShowsHasALook) {
  std::vector<AssetProblem> errors;
  const SpriteLooks::Looks looks = SpriteLooks::Load(UNPARK_DEFAULT_ASSETS, errors);
  // Problems are recorded without stopping, so one run lists all of them along with any missing
  // looks.
  for (const AssetProblem& problem : errors) ADD_FAILURE() << problem.Format();
  MemoryPreferenceStore store;
  GameSceneBuild build = GameScene::Build(UNPARK_DEFAULT_ASSETS, store);
  ASSERT_TRUE(build.ok());
  const Scene& scene = build.scene->scene();
  std::set<std::string> sprites;
  // Inactive objects are searched as well, so images on screens that are closed at the start are
  // covered.
  for (const Image* image : scene.FindObjectsOfType<Image>(true)) sprites.insert(image->sprite);
  // A toggle shows one of its two sprites at a time, so both names are taken from the toggle
  // itself.
  for (const KestruneToggle* toggle : scene.FindObjectsOfType<KestruneToggle>(true)) {
    sprites.insert(toggle->trueSprite);
    sprites.insert(toggle->falseSprite);
  }
  sprites.erase("");
  // Guards the loop below, which would pass without checking anything if the search found no
  // sprites.
  ASSERT_GT(sprites.size(), 5u);
  for (const std::string& sprite : sprites) EXPECT_TRUE(looks.contains(sprite)) << sprite;
}

}  // namespace
}  // namespace unpark
