/*
 * Parses animation controllers from JSON text and checks a scene's animators against the result.
 * Parse returns the controllers it could read and appends a problem, with its path in the
 * document, for what it refused; CheckAnimators appends to the same kind of list. One bad entry
 * costs its whole controller but leaves its neighbours usable.
 */
#include "scene_data/animation_library_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/effects/animator.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace unpark {
namespace {

// Wraps the controllers in the envelope the reader expects, so that a test spells out just the
// part it is about.
std::string Document(const std::string& controllers) {
  return R"({"format": 1, "controllers": )" + controllers + "}";
}

TEST(AnimationLibraryReader, ReadsTriggersStartAndIdleWithEveryProperty) {
  std::vector<AssetProblem> errors;
  const AnimationLibrary library = AnimationLibraryReader::Parse(Document(R"({
      "sign": {
        "triggers": {
          "Flip": {"tracks": [{"target": "Face", "euler": [[0, 0, 0, 0], [0.5, 0, 180, 0]]},
                              {"target": "Face", "scale": [[0, 1, 1, 1], [0.25, 2, 2, 2]]}]}},
        "start": {"tracks": [{"position": [[0, 0, 0, 0], [1, 0, 1, 0]]}]},
        "idle": {"tracks": [{"target": "Face", "position": [[0, 0, 0, 0], [2, 0, 0, 0]]}]}}})"),
                                                                 errors);
  ASSERT_TRUE(errors.empty()) << errors.front().Format();
  const AnimatorController* sign = library.Find("sign");
  ASSERT_NE(sign, nullptr);
  const AnimationClip& flip = sign->triggers.at("Flip");
  ASSERT_EQ(flip.tracks.size(), 2u);
  EXPECT_EQ(flip.tracks[0].target, "Face");
  EXPECT_EQ(flip.tracks[0].property, AnimatedProperty::Euler);
  EXPECT_EQ(flip.tracks[1].property, AnimatedProperty::Scale);
  EXPECT_EQ(flip.tracks[0].keys[1].value, Vec3(0, 180, 0));
  // A clip lasts as long as its longest track: the Euler track ends at 0.5, the scale track at
  // 0.25.
  EXPECT_FLOAT_EQ(flip.Duration(), 0.5f);
  ASSERT_TRUE(sign->start && sign->idle);
  EXPECT_EQ(sign->start->tracks[0].target, "") << "no target is the animator's own object";
  // Looping comes from the slot, not from the document: idle repeats and start plays once.
  EXPECT_FALSE(sign->start->loop);
  EXPECT_TRUE(sign->idle->loop);
}

TEST(AnimationLibraryReader, ReportsBadEntriesWithTheirPathAndKeepsTheGoodOnes) {
  struct Case {
    const char* controller;
    const char* path;
  };
  // A key is a time followed by three numbers, so [0, 1, 2] is one short. Times may not be
  // negative or go back, a track animates exactly one property and needs a key, and unknown fields
  // are refused. The idle clip fails because its single key at 0 gives a loop no length; a trigger
  // may have such a clip.
  const Case cases[] = {
      {R"({"triggers": {"T": {"tracks": [{"euler": [[0, 1, 2]]}]}}})",
       "/controllers/Bad/triggers/T/tracks/0/euler/0"},
      {R"({"triggers": {"T": {"tracks": [{"euler": [[1, 0, 0, 0], [0.5, 0, 0, 0]]}]}}})",
       "/controllers/Bad/triggers/T/tracks/0/euler/1"},
      {R"({"triggers": {"T": {"tracks": [{"euler": [[-1, 0, 0, 0]]}]}}})",
       "/controllers/Bad/triggers/T/tracks/0/euler/0"},
      {R"({"triggers": {"T": {"tracks": [{"target": "A"}]}}})",
       "/controllers/Bad/triggers/T/tracks/0"},
      {R"({"triggers": {"T": {"tracks": [{"euler": [[0, 0, 0, 0]], "scale": [[0, 1, 1, 1]]}]}}})",
       "/controllers/Bad/triggers/T/tracks/0"},
      {R"({"triggers": {"T": {"tracks": [{"euler": []}]}}})",
       "/controllers/Bad/triggers/T/tracks/0/euler"},
      {R"({"triggers": {"T": {"tracks": [], "speed": 2}}})", "/controllers/Bad/triggers/T/speed"},
      {R"({"idle": {"tracks": [{"euler": [[0, 0, 0, 0]]}]}})", "/controllers/Bad/idle"},
      {R"({"loop": {}})", "/controllers/Bad/loop"},
      {R"({"triggers": []})", "/controllers/Bad/triggers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controller);
    std::vector<AssetProblem> errors;
    const AnimationLibrary library = AnimationLibraryReader::Parse(
        Document(std::string(R"({"Good": {"triggers": {}}, "Bad": )") + c.controller + "}"),
        errors);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front().file, "effects/animations.json");
    EXPECT_EQ(errors.front().path, c.path) << errors.front().Format();
    EXPECT_NE(library.Find("Good"), nullptr);
    EXPECT_EQ(library.Find("Bad"), nullptr);
  }
  // Text that is not complete JSON gives an empty library and a problem, not an exception.
  std::vector<AssetProblem> errors;
  EXPECT_TRUE(AnimationLibraryReader::Parse("{\"format\": 1", errors).controllers().empty());
  EXPECT_FALSE(errors.empty());
}

TEST(AnimationLibraryReader, NamesAnimatorsWhoseControllerOrPartsAreMissing) {
  std::vector<AssetProblem> errors;
  const AnimationLibrary library = AnimationLibraryReader::Parse(
      Document(
          R"({"sign": {"triggers": {"Flip": {"tracks": [{"target": "Face", "euler": [[0, 0, 0, 0]]}]}}}})"),
      errors);
  // The list is reused below, so it must be empty here for the count of two to belong to
  // CheckAnimators.
  ASSERT_TRUE(errors.empty());
  Scene scene;
  GameObject& good = scene.CreateObject("Good");
  scene.CreateObject("Face", &good);
  good.AddComponent<Animator>().controller = "sign";
  // A "Face" exists in the scene, but under another object; targets are looked up beneath the
  // animator's own object, so this one is reported.
  scene.CreateObject("Faceless").AddComponent<Animator>().controller = "sign";
  scene.CreateObject("Lost").AddComponent<Animator>().controller = "nobody";
  // An animator that names no controller is accepted without a problem.
  scene.CreateObject("Plain").AddComponent<Animator>();
  AnimationLibraryReader::CheckAnimators(scene, library, errors);
  ASSERT_EQ(errors.size(), 2u);
  std::string all;
  for (const AssetProblem& problem : errors) all += problem.Format() + "\n";
  EXPECT_NE(all.find("\"Faceless\""), std::string::npos) << all;
  EXPECT_NE(all.find("\"nobody\""), std::string::npos) << all;
}

}  // namespace
}  // namespace unpark
