/*
 * Checks how particle looks are read from JSON, first from small texts and then from the shipped
 * assets. Parse returns the looks by effect name and adds each problem to the caller's list, so
 * one bad entry leaves the others usable. The last test gathers the effect names from the
 * templates and the scene and asks that each has a look.
 */
#include "scene_data/particle_looks.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>

namespace unpark {
namespace {

namespace fs = std::filesystem;

TEST(ParticleLooks, ReadsEveryFieldAndKeepsTheDefaultsOfTheRest) {
  std::vector<AssetProblem> errors;
  const ParticleLooks::Looks looks = ParticleLooks::Parse(
      R"({"format": 1, "effects": {"Hit": {"burst": 3, "color": [1, 0, 0, 1], "life": 2, "text": "!"},
          "Smoke": {}}})",
      errors);
  // The message is only put together when the check fails, so front() is not called on an empty
  // list.
  ASSERT_TRUE(errors.empty()) << errors.front().Format();
  ASSERT_EQ(looks.size(), 2u);
  const ParticleLook& hit = looks.at("Hit");
  EXPECT_EQ(hit.burst, 3);
  EXPECT_EQ(hit.color, (Color{1, 0, 0, 1}));
  EXPECT_FLOAT_EQ(hit.life, 2.0f);
  EXPECT_EQ(hit.text, "!");
  EXPECT_FLOAT_EQ(looks.at("Smoke").size, ParticleLook{}.size);
}

TEST(ParticleLooks, ReportsBadEntriesWithTheirPathAndKeepsTheGoodOnes) {
  struct Case {
    const char* entry;
    const char* path;
  };
  const Case cases[] = {
      {R"({"burst": "many"})", "/effects/Bad/burst"},
      {R"({"life": 0})", "/effects/Bad"},
      {R"({"size": -1})", "/effects/Bad"},
      {R"({"pull": -1})", "/effects/Bad"},
      {R"({"spread": -0.5})", "/effects/Bad"},
      {R"({"burst": 2147483647})", "/effects/Bad"},
      {R"({"rate": 1e30})", "/effects/Bad"},
      {R"({"colour": [1, 1, 1, 1]})", "/effects/Bad/colour"},
      {R"({"color": [1, 1]})", "/effects/Bad/color"},
      {R"(7)", "/effects/Bad"},
  };
  // Each entry is set in after a good one: `7` gives {"Good": {}, "Bad": 7}. A wrong type or an
  // unknown field is reported at the field, a value out of range at the entry as a whole.
  for (const Case& c : cases) {
    std::vector<AssetProblem> errors;
    const auto looks = ParticleLooks::Parse(
        std::string(R"({"format": 1, "effects": {"Good": {}, "Bad": )") + c.entry + "}}", errors);
    ASSERT_FALSE(errors.empty()) << c.entry;
    EXPECT_EQ(errors.front().file, "effects/particles.json");
    EXPECT_EQ(errors.front().path, c.path) << errors.front().Format();
    EXPECT_TRUE(looks.contains("Good"));
    EXPECT_FALSE(looks.contains("Bad"));
  }
}

// Goes down through the children at any depth. Missing keys count as empty, so objects without
// components or children need no special case.
void CollectEffectNames(const nlohmann::json& object, std::set<std::string>& names) {
  for (const auto& component : object.value("components", nlohmann::json::array())) {
    if (component.value("type", "") == "ParticleSystem") names.insert(object.value("name", ""));
  }
  for (const auto& child : object.value("children", nlohmann::json::array()))
    CollectEffectNames(child, names);
}

TEST(ParticleLooks, EveryShippedEffectOfTheTemplatesAndTheSceneHasALook) {
  std::vector<AssetProblem> errors;
  const ParticleLooks::Looks looks = ParticleLooks::Load(UNPARK_DEFAULT_ASSETS, errors);
  for (const AssetProblem& problem : errors) ADD_FAILURE() << problem.Format();
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(UNPARK_DEFAULT_ASSETS) / "templates")) {
    CollectEffectNames(nlohmann::json::parse(std::ifstream(entry.path())), names);
  }
  const nlohmann::json scene =
      nlohmann::json::parse(std::ifstream(fs::path(UNPARK_DEFAULT_ASSETS) / "scene/scene.json"));
  for (const auto& object : scene["objects"]) CollectEffectNames(object, names);
  // Without this, a walk that found no names would pass, as the loop below would have nothing to
  // check.
  ASSERT_TRUE(names.contains("DestroyParticle") && names.contains("LevelEndCoins"));
  for (const std::string& name : names) EXPECT_TRUE(looks.contains(name)) << name;
}

}  // namespace
}  // namespace unpark
