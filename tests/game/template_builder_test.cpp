/*
 * Runs TemplateBuilder over template JSON and checks both outcomes: a good text becomes an object
 * tree with its references connected, a bad one gives null and a list of AssetProblem entries. The
 * shipped assets cover the good side, including a copy made by Instantiate and the scene file
 * built after the templates. The bad side uses small inline texts, one table row per mistake, and
 * damaged copies of the assets directory put through HeadlessScene::Build. Problems are collected
 * in a vector the caller passes in, so a test that calls a builder more than once sees the
 * problems of the calls added up.
 */
#include "scene_data/template_builder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "level/level_assets.h"
#include "platform/effects/particle_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "platform/scene/template_library.h"
#include "platform/ui/event_system.h"
#include "support/headless_scene.h"
#include "vehicles/jett_sound.h"
#include "vehicles/movable_controller.h"
#include "vehicles/obstacle_collision_particle.h"
#include "vehicles/obstacle_controller.h"

namespace unpark {
namespace {

namespace fs = std::filesystem;

// One formatted problem per line, for the failure output of the checks below; an empty list gives
// an empty string.
std::string ProblemList(const std::vector<AssetProblem>& problems) {
  std::string text;
  for (const AssetProblem& problem : problems) text += problem.Format() + "\n";
  return text;
}

// `path` holds names joined by slashes, read from `object` downwards, such as "Body/Mesh". A
// missing part throws, so GoogleTest fails the test with the path in the message and the caller
// never dereferences null.
GameObject& Child(GameObject& object, const char* path) {
  GameObject* found = ComponentFactory::FindByPath(object, path);
  if (!found) throw std::runtime_error(std::string("no child ") + path);
  return *found;
}

TEST(TemplateBuilderTest, TheShippedTemplatesBuildIntoCarsAndObstacles) {
  Scene scene;
  TemplateLibrary library;
  std::vector<AssetProblem> errors;
  const int built = TemplateBuilder(scene).BuildDirectory(UNPARK_DEFAULT_ASSETS, library, errors);
  // Fatal, because the lines below dereference what the library returns; the list of problems says
  // which template did not build.
  ASSERT_TRUE(errors.empty()) << ProblemList(errors);
  // The number built and the number stored must agree, so a template that was built but not kept
  // under its name would show here.
  EXPECT_EQ(built, library.Count());
  for (const char* name : {"car_2", "car_3", "cone", "barrier", "moving_barrier"}) {
    EXPECT_NE(library.Find(name), nullptr) << name;
  }

  GameObject& car = *library.Find("car_3");
  EXPECT_TRUE(car.CompareTag("Player"));
  EXPECT_EQ(car.layer(), 8);
  ASSERT_NE(car.GetComponent<Rigidbody>(), nullptr);
  EXPECT_TRUE(car.GetComponent<Rigidbody>()->isKinematic());
  EXPECT_EQ(car.GetComponent<BoxCollider>()->size(), Vec3(0.8f, 0.8f, 2.8f));
  const auto& controller = *car.GetComponent<MovableController>();
  EXPECT_GT(controller.acceleration, 0.0f);
  EXPECT_GT(controller.maxSpeed, 0.0f);
  // The template names its parts by path. Comparing addresses proves that each path was resolved
  // to this car's own part, which a mere non-null check would not.
  EXPECT_EQ(controller.collidablePart, &Child(car, "Body").transform());
  EXPECT_EQ(controller.movableRenderer, Child(car, "Body/Mesh").GetComponent<MeshRenderer>());
  EXPECT_EQ(controller.hitParticle, Child(car, "HitParticle").GetComponent<ParticleSystem>());
  EXPECT_EQ(controller.exhaustParticle.size(), 6u);
  EXPECT_FALSE(controller.EmojiParticles.empty());
  for (ParticleSystem* emoji : controller.EmojiParticles) EXPECT_NE(emoji, nullptr);

  // The two cars come from different templates, so equal material pointers mean the builder reused
  // one material object and did not make an equal second one.
  const auto* paint = Child(*library.Find("car_2"), "Body/Mesh").GetComponent<MeshRenderer>();
  EXPECT_EQ(paint->sharedMaterial, controller.movableRenderer->sharedMaterial)
      << "one material shared by both cars";
  ASSERT_NE(paint->sharedMaterial, nullptr);
  EXPECT_TRUE(paint->sharedMaterial->values().GetColor("_SwappableColor").has_value());

  GameObject& barrier = *library.Find("moving_barrier");
  EXPECT_EQ(barrier.layer(), 9);
  const auto& obstacle = *barrier.GetComponent<ObstacleController>();
  EXPECT_TRUE(obstacle.isMoving);
  EXPECT_EQ(obstacle.blockingCollider, barrier.GetComponent<BoxCollider>());
  EXPECT_EQ(obstacle.movablePart, &Child(barrier, "Body/MovablePart").transform());
  // The size is checked fatally first, since the next lines index entries 0 and 1.
  ASSERT_EQ(obstacle.movementData.size(), 2u);
  EXPECT_TRUE(obstacle.movementData[0].isInteractable);
  EXPECT_FALSE(obstacle.movementData[1].isInteractable);
  EXPECT_EQ(obstacle.movementData[1].easeFunction, Ease::QuadIn);
  EXPECT_EQ(obstacle.collisionParticle, barrier.GetComponent<ObstacleCollisionParticle>());
  EXPECT_NE(obstacle.collisionParticle->particle, nullptr);
}

// The template and its copy are both alive here, so their parts have different addresses. A
// reference that Instantiate had left pointing into the template would fail these comparisons, and
// in play it would make the copy drive the template's parts.
TEST(TemplateBuilderTest, APooledCopyPointsAtItsOwnParts) {
  Scene scene;
  TemplateLibrary library;
  std::vector<AssetProblem> errors;
  TemplateBuilder(scene).BuildDirectory(UNPARK_DEFAULT_ASSETS, library, errors);
  ASSERT_TRUE(errors.empty()) << ProblemList(errors);
  scene.Start();
  GameObject& copy = scene.Instantiate(*library.Find("car_2"));
  const auto& controller = *copy.GetComponent<MovableController>();
  EXPECT_EQ(controller.collidablePart, &Child(copy, "Body").transform());
  EXPECT_EQ(controller.hitParticle, Child(copy, "HitParticle").GetComponent<ParticleSystem>());
  // Entry 5 must be Trail_5, so the list keeps its order in the copy as well as pointing inside
  // it.
  EXPECT_EQ(controller.exhaustParticle[5],
            Child(copy, "Exhaust/Trail_5").GetComponent<ParticleSystem>());
}

// A jet zone keeps a path, not a pointer, so nothing ties it to a particular car while the assets
// are built. The test resolves each zone's path below each listed car and wants a ParticleSystem
// there; renaming that child in one template would break the pairing without a build error.
TEST(TemplateBuilderTest, EveryShippedCarCarriesTheJetThatTheJetZonesName) {
  Scene scene;
  TemplateLibrary library;
  std::vector<AssetProblem> errors;
  TemplateBuilder builder(scene);
  builder.BuildDirectory(UNPARK_DEFAULT_ASSETS, library, errors);
  LevelAssets assets;
  EventSystem events;
  ComponentFactory::SceneContext context{&assets, &events, nullptr};
  // The templates come first and the same builder then builds the scene file into the same scene,
  // adding to the same error list, so the single check below covers both steps.
  builder.BuildSceneFile(UNPARK_DEFAULT_ASSETS, context, errors);
  ASSERT_TRUE(errors.empty()) << ProblemList(errors);
  const auto zones = scene.FindObjectsOfType<JettSound>(true);
  // Without a zone the loops below would have nothing to check and the test would pass empty.
  ASSERT_FALSE(zones.empty());
  for (const char* name : {"car_2", "car_3"}) {
    for (const JettSound* zone : zones) {
      ASSERT_FALSE(zone->jetPath.empty());
      GameObject* jet = ComponentFactory::FindByPath(*library.Find(name), zone->jetPath);
      EXPECT_TRUE(jet && jet->GetComponent<ParticleSystem>()) << name << " " << zone->jetPath;
    }
  }
}

// A broken template and the problem it must report.
struct BrokenCase {
  // Also the test's name suffix, so it must be unique in the table and made of letters and digits
  // only.
  const char* name;
  // The whole template text, as it would stand in a file.
  const char* text;
  // Where in the JSON the problem lies: keys and zero-based list indexes joined by slashes,
  // compared exactly. It is empty when the text does not parse, as there is no element to point
  // at.
  const char* path;
  const char* message;  // a fragment of the message
};

// GoogleTest finds this by its name and argument type and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* os) {
  *os << c.name;
}

class BrokenTemplateTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenTemplateTest, IsReportedWithFilePathAndMessage) {
  const BrokenCase& c = GetParam();
  Scene scene;
  std::vector<AssetProblem> errors;
  GameObject* built = TemplateBuilder(scene).Build(c.text, "templates/broken.json", errors);
  EXPECT_EQ(built, nullptr);
  ASSERT_FALSE(errors.empty());
  bool found = false;
  for (const AssetProblem& problem : errors) {
    // Further problems beside the expected one are accepted, but each must name the file that was
    // passed in.
    EXPECT_EQ(problem.file, "templates/broken.json");
    // The path and the message must match in the same problem. The |= keeps an earlier match when
    // later problems differ.
    found |= problem.path == c.path && problem.message.find(c.message) != std::string::npos;
  }
  EXPECT_TRUE(found) << "wanted " << c.path << ": " << c.message << "\ngot:\n"
                     << ProblemList(errors);
}

// A car whose component list is `components`.
#define CAR(components)                                                               \
  R"({"format": 1, "name": "car", "components": [)" components                        \
  R"(], "children": [{"name": "Body", "children": [{"name": "Mesh", "components": [)" \
  R"({"type": "MeshRenderer"}]}]}, {"name": "Hit", "components": [)"                  \
  R"({"type": "ParticleSystem"}]}]})"

// A controller whose paths fit the objects CAR makes, so the only mistake is in what the case
// adds. `fields` is pasted before the closing brace and must therefore start with a comma.
#define CONTROLLER(fields)                                                \
  R"({"type": "MovableController", "acceleration": 40, "maxSpeed": 15, )" \
  R"("movableRenderer": "Body/Mesh", "collidablePart": "Body", "hitParticle": "Hit")" fields "}"

INSTANTIATE_TEST_SUITE_P(
    Problems, BrokenTemplateTest,
    ::testing::Values(
        BrokenCase{"BadJson", "{\"format\": 1,\n  \"name\": }", "", "line 2, column"},
        BrokenCase{"NoFormat", R"({"name": "car"})", "/format", "missing"},
        BrokenCase{"UnknownType", CAR(R"({"type": "Wheel"})"), "/components/0/type",
                   "unknown component type \"Wheel\""},
        BrokenCase{"UnknownField", CAR(R"({"type": "BoxCollider", "sise": [1, 1, 1]})"),
                   "/components/0/sise", "unknown field \"sise\""},
        BrokenCase{"UnknownObjectField", R"({"format": 1, "name": "car", "colour": 3})", "/colour",
                   "unknown field"},
        BrokenCase{"WrongType", CAR(CONTROLLER(R"(, "EmojiParticles": "Hit")")),
                   "/components/0/EmojiParticles", "expected a list"},
        BrokenCase{"NotANumber", CAR(R"({"type": "BoxCollider", "size": [1, "two", 1]})"),
                   "/components/0/size", "three numbers"},
        BrokenCase{"MissingValue", CAR(R"({"type": "MovableController", "acceleration": 40,
                           "movableRenderer": "Body/Mesh", "collidablePart": "Body",
                           "hitParticle": "Hit"})"),
                   "/components/0/maxSpeed", "missing"},
        BrokenCase{"ZeroSpeed", CAR(R"({"type": "MovableController", "acceleration": 40,
                                        "maxSpeed": 0, "movableRenderer": "Body/Mesh",
                                        "collidablePart": "Body", "hitParticle": "Hit"})"),
                   "/components/0/maxSpeed", "above 0"},
        BrokenCase{"BadPath", CAR(CONTROLLER(R"(, "exhaustParticle": ["Hit", "Exhaust/A"])")),
                   "/components/0/exhaustParticle/1", "no object \"Exhaust/A\" below \"car\""},
        BrokenCase{"WrongComponent", CAR(CONTROLLER(R"(, "EmojiParticles": ["Body"])")),
                   "/components/0/EmojiParticles/0", "\"Body\" has no ParticleSystem"},
        BrokenCase{"UnknownMaterial",
                   R"({"format": 1, "name": "cone", "children": [{"name": "Body",
                       "components": [{"type": "MeshRenderer", "material": "chrome"}]}]})",
                   "/children/0/components/0/material", "no material \"chrome\""},
        BrokenCase{"BadEase",
                   R"({"format": 1, "name": "gate", "children": [{"name": "Arm"}],
                       "components": [{"type": "BoxCollider"}, {"type": "ObstacleController",
                       "collidablePart": "", "isMoving": true, "movablePart": "Arm",
                       "blockingCollider": "", "movementData": [{"easeFunction": "Wobbly",
                       "duration": 1, "position": [0, 0, 0], "isInteractable": true}]}]})",
                   "/components/1/movementData/0/easeFunction", "easing name"},
        BrokenCase{"MovingWithoutPart",
                   R"({"format": 1, "name": "gate", "components": [{"type": "BoxCollider"},
                       {"type": "ObstacleController", "collidablePart": "", "isMoving": true,
                        "blockingCollider": ""}]})",
                   "/components/1/movablePart", "missing"},
        BrokenCase{"BadLayer", R"({"format": 1, "name": "car", "layer": 40})", "/layer", "0 to 31"},
        BrokenCase{"InfinitePosition",
                   R"({"format": 1, "name": "cone", "children": [{"name": "Body",
                       "position": [0, 1e39, 0]}]})",
                   "/children/0/position/1", "beyond the range"},
        BrokenCase{"InfiniteScale", R"({"format": 1, "name": "cone", "scale": [1, 1, -1e300]})",
                   "/scale/2", "beyond the range"},
        BrokenCase{"InfiniteColliderSize", CAR(R"({"type": "BoxCollider", "size": [1, 4e38, 1]})"),
                   "/components/0/size/1", "beyond the range"},
        BrokenCase{"InfiniteSpeed", CAR(R"({"type": "MovableController", "acceleration": 40,
                                            "maxSpeed": 1e39, "movableRenderer": "Body/Mesh",
                                            "collidablePart": "Body", "hitParticle": "Hit"})"),
                   "/components/0/maxSpeed", "beyond the range"},
        BrokenCase{"NegativeSpeed", CAR(R"({"type": "MovableController", "acceleration": 40,
                                            "maxSpeed": -20, "movableRenderer": "Body/Mesh",
                                            "collidablePart": "Body", "hitParticle": "Hit"})"),
                   "/components/0/maxSpeed", "above 0"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A tree of `depth` objects, each the only child of the one above.
std::string DeepTree(int depth) {
  std::string text = R"({"format": 1, "name": "root", "children": [)";
  // Both loops run depth - 1 times because the root is already open, and the last "]}" closes it.
  // For depth 3 that is the root and two objects named x, the innermost with an empty child list.
  for (int i = 1; i < depth; ++i) text += R"({"name": "x", "children": [)";
  for (int i = 1; i < depth; ++i) text += "]}";
  return text + "]}";
}

TEST(TemplateBuilderTest, ATreeTooDeepForAnySceneIsReportedWhereItPassesTheLimit) {
  // Both depths are far past the limit of 128, so the outcome must not depend on how far past it a
  // tree goes.
  for (const int depth : {3000, 7000}) {
    SCOPED_TRACE(depth);
    Scene scene;
    std::vector<AssetProblem> errors;
    TemplateBuilder builder(scene);
    EXPECT_EQ(builder.Build(DeepTree(depth), "templates/deep.json", errors), nullptr);
    ComponentFactory::SceneContext context;
    EXPECT_TRUE(builder
                    .BuildScene(R"({"format": 1, "objects": [)" + DeepTree(depth) + "]}",
                                "scene/scene.json", context, errors)
                    .empty());
    // One problem from Build and one from BuildScene: a tree that is too deep is reported once,
    // not again for each level below the limit.
    ASSERT_EQ(errors.size(), 2u) << ProblemList(errors);
    // Only the start of the path is compared, as the whole of it repeats /children/0 down to the
    // level where the limit is passed.
    EXPECT_TRUE(errors[0].path.starts_with("/children/0/children/0/children/0")) << errors[0].path;
    EXPECT_TRUE(errors[1].path.starts_with("/objects/0/children/0/children/0")) << errors[1].path;
    EXPECT_NE(errors[1].message.find("nest deeper than 128 levels"), std::string::npos);
  }
  // Well inside the limit, a deep tree still builds.
  Scene scene;
  std::vector<AssetProblem> errors;
  // 40 levels against a limit of 128.
  EXPECT_NE(TemplateBuilder(scene).Build(DeepTree(40), "templates/deep.json", errors), nullptr)
      << ProblemList(errors);
}

TEST(TemplateBuilderTest, OneNameIsOneTemplateAndOneMaterial) {
  Scene scene;
  TemplateBuilder builder(scene);
  std::vector<AssetProblem> errors;
  // This and the next text both define a material "paint", red in one and blue in the other, under
  // different template names. That keeps the two clashes apart: one on the template name, one on
  // the material.
  const char* red = R"({"format": 1, "name": "cone", "materials": {"paint":
      {"colors": {"_Albedo": [1, 0, 0, 1]}}}, "components": [{"type": "MeshRenderer",
      "material": "paint"}]})";
  const char* blue = R"({"format": 1, "name": "block", "materials": {"paint":
      {"colors": {"_Albedo": [0, 0, 1, 1]}}}, "components": [{"type": "MeshRenderer",
      "material": "paint"}]})";
  ASSERT_NE(builder.Build(red, "templates/cone.json", errors), nullptr);
  // The same text again, from another file. Its material is described identically, so the name is
  // the only complaint.
  EXPECT_EQ(builder.Build(red, "templates/cone_again.json", errors), nullptr);
  // "block" is a new name, so what fails here is the second, different description of "paint".
  EXPECT_EQ(builder.Build(blue, "templates/block.json", errors), nullptr);
  // Exactly two, in call order: the repeated name, then the material. The first build added none.
  ASSERT_EQ(errors.size(), 2u) << ProblemList(errors);
  EXPECT_EQ(errors[0].Format(),
            "templates/cone_again.json: /name: a template named \"cone\" is already built from "
            "templates/cone.json");
  EXPECT_EQ(errors[1].path, "/materials/paint");
  EXPECT_NE(errors[1].message.find("described differently in templates/cone.json"),
            std::string::npos);
}

// A copy of the shipped assets in a fresh temp directory, to break.
class BrokenAssetsTest : public ::testing::Test {
 protected:
  // The process id and the test's name keep tests that run side by side out of each other's
  // directory. Anything left there by an earlier run is removed before the copy, so each test
  // starts from the shipped files alone.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("unpark_templates_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::copy(UNPARK_DEFAULT_ASSETS, dir_, fs::copy_options::recursive);
  }
  // GoogleTest calls this after a failed assertion too, so the copy does not outlive the test.
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

// Two templates are spoiled in different ways, one deleted and one cut short. The build must go on
// past the first problem and also report the level database entries left without a template, so
// that one run lists everything there is to mend.
TEST_F(BrokenAssetsTest, EveryProblemIsReportedAndNoSceneIsBuilt) {
  fs::remove(dir_ / "templates" / "car_3.json");
  // Opening the stream empties the old file, and the temporary closes at the end of the statement,
  // so the cut-off text is on disk before the build reads it.
  std::ofstream(dir_ / "templates" / "cone.json") << "{\"format\": 1, \"name\": \"cone\",";
  const HeadlessSceneBuild build = HeadlessScene::Build(dir_);
  EXPECT_EQ(build.scene, nullptr);
  // Matches file and path exactly and ignores the message, as this test is about which places are
  // reported.
  const auto has = [&](const std::string& file, const std::string& path) {
    for (const AssetProblem& problem : build.errors) {
      if (problem.file == file && problem.path == path) return true;
    }
    return false;
  };
  EXPECT_TRUE(has("templates/cone.json", "")) << ProblemList(build.errors);
  EXPECT_TRUE(has("data/level_database.json", "/obstacles/0/prefab")) << ProblemList(build.errors);
  EXPECT_TRUE(has("data/level_database.json", "/movableObjects/1/prefab"))
      << ProblemList(build.errors);
}

TEST_F(BrokenAssetsTest, AMissingTemplatesFolderIsReported) {
  fs::remove_all(dir_ / "templates");
  const HeadlessSceneBuild build = HeadlessScene::Build(dir_);
  EXPECT_EQ(build.scene, nullptr);
  // Fatal, since the next check reads the first entry. Only that entry is compared, so other
  // problems may follow it, but the missing folder has to come first.
  ASSERT_FALSE(build.errors.empty());
  EXPECT_EQ(build.errors[0].Format(),
            "templates: missing: the assets directory has no templates folder");
}

}  // namespace
}  // namespace unpark
