/*
 * Loads a parking field from a fixture file, drives its EnvironmentController and checks the lot's
 * layout, patterns, markers, panels and scenery themes. The layout tests read the placed pieces
 * back through Measure as named probes and compare them, entry by entry, with the list Expected
 * builds from a table row. The test class supplies levels and waypoint positions whose numbers
 * reveal which level they came from. Scene time moves 60 frames to the second, so 30 frames finish
 * a half-second transition. The current level id is set through a static call on GameController,
 * and tests that rely on it set it first.
 */
#include "environment/environment_controller.h"
#include "platform/ui/rect_transform.h"
#include "support/fixture_scene.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "environment/start_panel.h"
#include "environment/win_panel.h"
#include "flow/game_controller.h"
#include "flow/game_settings_prefs.h"
#include "level/level.h"
#include "level/level_assets.h"
#include "platform/log/debug_log.h"
#include "platform/memory/memory_preference_store.h"
#include "platform/physics/box_collider.h"
#include "platform/render/material.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas_group.h"

namespace unpark {
namespace {

// Has to match the number of entries in each of the field's four scenery lists, since the helpers
// index those lists up to it.
constexpr int kThemes = 3;
// Levels are numbered 0 to 32, so 33 is the first number with neither a level nor waypoint
// positions.
constexpr int kLevelNumbers = 33;
// Level number 7 has a position too few for the three markers.
constexpr int kShortWaypointLevel = 7;
// The waypoint entries have no negative coordinates, so a marker still standing here has plainly
// not been moved.
constexpr Vec3 kMarkerHome{-1.0f, -1.0f, -1.0f};
// Where the scene puts the kerbs (local to their parent); the layout keeps the component
// across the lot and grounds them.
constexpr Vec3 kLeftKerb{-0.6f, 0.3f, 2.0f};
// Only z, 9.4, is kept: the layout replaces x with half the lot's width and sets y to 0.
constexpr Vec3 kTopKerb{1.0f, 0.3f, 9.4f};
// Only x, 6.6, is kept, as with the left kerb: z becomes half the lot's height and y becomes 0.
constexpr Vec3 kRightKerb{6.6f, 0.3f, 2.0f};
constexpr Vec3 kBottomKerb{1.0f, 0.3f, -0.6f};

Level LevelOfSize(int width, int height) {
  Level level;
  level.size = {width, height};
  return level;
}

// The field of tests/fixtures/environment_field.json, its object at `origin`. Every group
// sits in its own offset frame, so a world placement and a local one never agree by accident;
// the waypoint markers wait at the same world point wherever the field stands.
struct Field {
  // These point at objects the scene owns, so a Field must not be used after its scene is gone.
  EnvironmentController* env = nullptr;
  EnvironmentStartPanel* startPanel = nullptr;
  EnvironmentWinPanel* winPanel = nullptr;
  CanvasGroup* startGroup = nullptr;
  GameObject* changePanel = nullptr;
};

Field BuildField(Scene& scene, const LevelAssets& assets, Vec3 origin) {
  const FixtureLoad load = LoadFixture(scene, "environment_field.json", &assets);
  // EXPECT rather than ASSERT, because the ASSERT macros can't be used in a function that returns
  // a value.
  EXPECT_TRUE(load.ok()) << load.FirstProblem();
  GameObject& root = load.Root("Field");
  root.transform().SetPosition(origin);
  Field field;
  field.env = root.GetComponent<EnvironmentController>();
  field.startPanel = root.GetComponent<EnvironmentStartPanel>();
  field.winPanel = root.GetComponent<EnvironmentWinPanel>();
  field.startGroup = field.startPanel->startCanvasGroup;
  field.changePanel = &load.Root("ChangeEnvironmentPanel");
  // World positions, set after the root has been moved, so that the origin passed in doesn't shift
  // them.
  for (Transform* marker : field.env->CubeDistance) marker->SetPosition(kMarkerHome);
  return field;
}

// Positions and scales share this one shape, so a single loop can compare them all and name the
// piece that is off.
struct Probe {
  std::string name;
  Vec3 value;
};

// Every placement of the layout, read back for the theme in use.
std::vector<Probe> Measure(const EnvironmentController& env) {
  // Only the scenery has one piece per theme; kerbs, roads and parking strips are shared. The
  // caller must therefore set the theme index before measuring. The order of the entries has to
  // match Expected, as the two lists are compared by index.
  const auto t = static_cast<std::size_t>(env.currentEnvironmentIndex);
  return {
      {"top scenery", env.topEnvironment[t]->position()},
      {"right scenery", env.rightEnvironment[t]->position()},
      {"bottom scenery", env.bottomEnvironment[t]->position()},
      {"left kerb position", env.leftBorder->localPosition()},
      {"top kerb position", env.topBorder->localPosition()},
      {"right kerb position", env.rightBorder->localPosition()},
      {"bottom kerb position", env.bottomBorder->localPosition()},
      {"left kerb scale", env.leftBorder->localScale()},
      {"top kerb scale", env.topBorder->localScale()},
      {"right kerb scale", env.rightBorder->localScale()},
      {"bottom kerb scale", env.bottomBorder->localScale()},
      {"top road", env.topRoad->position()},
      {"right road", env.rightRoad->position()},
      {"bottom road", env.bottomRoad->position()},
      {"bottom parking position", env.bottomParking->position()},
      {"middle parking position", env.middleParking->position()},
      {"top parking position", env.topParking->position()},
      {"bottom parking scale", env.bottomParking->localScale()},
      {"middle parking scale", env.middleParking->localScale()},
      {"top parking scale", env.topParking->localScale()},
  };
}

// The rows below fill these fields by position, so a field added or moved here means editing every
// row. `clear` is passed to Init as its second argument.
struct LayoutCase {
  Vec2Int size;
  int theme;
  bool clear;
  Vec3 topScenery, rightScenery, bottomScenery;
  float sideKerbZ, topKerbX, bottomKerbZ;
  float sideKerbLength, endKerbLength;
  Vec3 topRoad, rightRoad, bottomRoad;
  Vec3 bottomParking, topParking;
  float parkingWidth;
  float middleDepth, animatedMiddleDepth;
  float tiling;
};

const LayoutCase kLayouts[] = {
    {{6, 9},
     0,
     true,
     {4.75f, 0, 14},
     {11, 0, 9},
     {6, 0, -5},
     4.5f,
     3,
     3,
     7.5f,
     4.5f,
     {-0.25f, 0, 9.25f},
     {6.25f, 0, 9.25f},
     {6.25f, 0, -0.25f},
     {6.25f, 0, 4.75f},
     {-0.25f, 0, 4.25f},
     6.5f,
     0.04f,
     0.05f,
     2},
    {{7, 15},
     1,
     false,
     {4.75f, 0, 20},
     {12, 0, 15},
     {7, 0, -5},
     7.5f,
     3.5f,
     3.5f,
     13.5f,
     5.5f,
     {-0.25f, 0, 15.25f},
     {7.25f, 0, 15.25f},
     {7.25f, 0, -0.25f},
     {7.25f, 0, 4.75f},
     {-0.25f, 0, 10.25f},
     7.5f,
     5.54f,
     5.55f,
     2},
    {{9, 10},
     0,
     false,
     {4.75f, 0, 15},
     {14, 0, 10},
     {9, 0, -5},
     5,
     4.5f,
     4.5f,
     8.5f,
     7.5f,
     {-0.25f, 0, 10.25f},
     {9.25f, 0, 10.25f},
     {9.25f, 0, -0.25f},
     {9.25f, 0, 4.75f},
     {-0.25f, 0, 5.25f},
     9.5f,
     0.54f,
     0.55f,
     3},
};

// The middle depth is a parameter because the animated transition ends 0.01 deeper than the
// instant layout. Kerb lengths go into the x scale, and the middle strip's position is the same
// for every size.
std::vector<Probe> Expected(const LayoutCase& c, float middleDepth) {
  return {
      {"top scenery", c.topScenery},
      {"right scenery", c.rightScenery},
      {"bottom scenery", c.bottomScenery},
      {"left kerb position", {kLeftKerb.x, 0, c.sideKerbZ}},
      {"top kerb position", {c.topKerbX, 0, kTopKerb.z}},
      {"right kerb position", {kRightKerb.x, 0, c.sideKerbZ}},
      {"bottom kerb position", {kBottomKerb.x, 0, c.bottomKerbZ}},
      {"left kerb scale", {c.sideKerbLength, 1, 1}},
      {"top kerb scale", {c.endKerbLength, 1, 1}},
      {"right kerb scale", {c.sideKerbLength, 1, 1}},
      {"bottom kerb scale", {c.endKerbLength, 1, 1}},
      {"top road", c.topRoad},
      {"right road", c.rightRoad},
      {"bottom road", c.bottomRoad},
      {"bottom parking position", c.bottomParking},
      {"middle parking position", {-0.25f, 0.01f, 4.73f}},
      {"top parking position", c.topParking},
      {"bottom parking scale", {c.parkingWidth, 1, 5}},
      {"middle parking scale", {c.parkingWidth, 1, middleDepth}},
      {"top parking scale", {c.parkingWidth, 1, 5}},
  };
}

void ExpectNear(const std::vector<Probe>& actual, const std::vector<Probe>& expected) {
  // An ASSERT, because the loop indexes both lists with one counter. It leaves only this function;
  // the calling test goes on.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(actual[i].value[k], expected[i].value[k], 1e-5f)
          << expected[i].name << " component " << k;
    }
  }
}

class EnvironmentControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameSettingsPrefs::AddTo(scene_, store_);
    for (int n = 0; n < kLevelNumbers; ++n) {
      // Widths run from 5 to 8 and heights from 9 to 14, so neighbouring levels differ: level 10
      // is 7 x 13 and level 11 is 8 x 14.
      assets_.levelDatabase.AddLevel(LevelOfSize(5 + n % 4, 9 + n % 6));
      Way_PointPos::LevelEntry entry;
      const int markers = n == kShortWaypointLevel ? 2 : 3;
      for (int i = 0; i < markers; ++i) {
        // x holds the level number and z the marker's index, so a marker at (12, 0, 1) shows by
        // itself that it took the second position of level 12.
        entry.cube_Pos.push_back({static_cast<float>(n), 0.0f, static_cast<float>(i)});
      }
      assets_.wayPointPos.Levels.push_back(entry);
    }
    scene_.CreateObject("Game").AddComponent<GameController>().SetAssets(&assets_);
    field_ = BuildField(scene_, assets_, Vec3(0.0f));
    // Theme 0 is put on show before Start, so each test begins from one known theme whatever the
    // fixture file has active.
    ShowOnly(0);
    scene_.Start();
  }

  EnvironmentController& env() { return *field_.env; }

  // Sets the objects and the index directly instead of through the controller, so the starting
  // state doesn't depend on the methods under test.
  void ShowOnly(int theme) {
    for (int t = 0; t < kThemes; ++t) {
      for (auto* side : Sides()) (*side)[t]->gameObject().SetActive(t == theme);
    }
    env().currentEnvironmentIndex = theme;
  }

  // The themes with a side showing; a theme shows or hides as a whole.
  std::vector<int> ShownThemes() {
    // Counts the active sides of each theme; any count but 0 or 4 is reported, and a half-shown
    // theme still goes into the list.
    std::vector<int> shown;
    for (int t = 0; t < kThemes; ++t) {
      int active = 0;
      for (auto* side : Sides()) active += (*side)[t]->gameObject().activeSelf() ? 1 : 0;
      EXPECT_TRUE(active == 0 || active == 4) << "theme " << t << " is half shown";
      if (active > 0) shown.push_back(t);
    }
    return shown;
  }

  // Returns pointers to the controller's own lists, so callers reach the real scenery without
  // copying four vectors.
  std::array<std::vector<Transform*>*, 4> Sides() {
    return {&env().topEnvironment, &env().rightEnvironment, &env().bottomEnvironment,
            &env().leftEnvironment};
  }

  // Falls back to -1 when the material has no such value. The tests expect 0 to 1, so a missing
  // value can't pass for a real one.
  float BlendCoef() {
    return env().parkingPatternMaterial->values().GetFloat("_BlendCoef").value_or(-1.0f);
  }
  Color Tiling() { return env().parkingPatternMaterial->values().GetColor("_Tiling").value(); }

  std::vector<Vec3> Markers() {
    // Returns copies of the world positions, so a test can keep them and compare after a later
    // call.
    std::vector<Vec3> at;
    for (Transform* marker : env().CubeDistance) at.push_back(marker->position());
    return at;
  }

  // Members are destroyed in reverse order, so the store and the assets are still alive while the
  // scene takes its objects down. Keep both above scene_.
  MemoryPreferenceStore store_;
  LevelAssets assets_;
  Scene scene_;
  Field field_;
};

TEST_F(EnvironmentControllerTest, LayoutPlacesEveryPieceFromTheLevelSize) {
  // The left side is the fixed edge the lot grows away from, so its scenery and road are noted
  // once and must be unchanged after all the sizes.
  const Vec3 leftScenery = env().leftEnvironment[0]->position();
  const Vec3 leftRoad = env().leftRoad->position();
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(testing::Message() << c.size.x << " x " << c.size.y);
    env().currentEnvironmentIndex = c.theme;
    // Panel alpha and size are reset for each row; otherwise the first row, the only one with
    // `clear`, would leave its values behind for the others.
    field_.startGroup->SetAlpha(0.0f);
    field_.startPanel->startCanvasRect->sizeDelta = Vec2(0.0f);

    env().Init(LevelOfSize(c.size.x, c.size.y), c.clear);

    ExpectNear(Measure(env()), Expected(c, c.middleDepth));
    EXPECT_EQ(Tiling(), (Color{c.tiling, 1, 0, 0}));
    EXPECT_EQ(BlendCoef(), c.clear ? 1.0f : 0.0f);
    EXPECT_EQ(field_.startGroup->alpha(), c.clear ? 1.0f : 0.0f);
    EXPECT_EQ(field_.startPanel->startCanvasRect->sizeDelta,
              c.clear ? Vec2(c.size) * 100.0f : Vec2(0.0f))
        << "the start panel is sized only for a level behind it";
  }
  EXPECT_EQ(env().leftEnvironment[0]->position(), leftScenery);
  EXPECT_EQ(env().leftRoad->position(), leftRoad);
  // No row uses theme 2, so its scenery must still have the local position it was loaded with.
  EXPECT_EQ(env().topEnvironment[2]->localPosition(), Vec3(20, 0, 1)) << "an unused theme stays";
}

TEST_F(EnvironmentControllerTest, TransitionEasesEveryPieceToTheNextLayoutInHalfASecond) {
  // This row uses theme 0, the one already showing, so the probes before and after read the same
  // pieces of scenery.
  const LayoutCase& to = kLayouts[2];
  env().Init(LevelOfSize(6, 9), false);
  const std::vector<Probe> before = Measure(env());
  const std::vector<Vec3> markers = Markers();
  const Vec3 leftRoad = env().leftRoad->position();
  field_.startPanel->startCanvasRect->sizeDelta = Vec2(0.0f);

  env().NewLevelTransition(LevelOfSize(to.size.x, to.size.y));
  EXPECT_EQ(Tiling(), (Color{to.tiling, 1, 0, 0})) << "the tiling changes at once";

  scene_.RunFrames(9);  // 0.15 s of 0.5
  const std::vector<Probe> end = Expected(to, to.animatedMiddleDepth);
  // 0.15 / 0.5 is 0.3 of the way in time, which this easing turns into about 0.206 of the way in
  // distance.
  const float eased = Evaluate(Ease::SineInOut, 0.3f);
  std::vector<Probe> midway;
  for (std::size_t i = 0; i < before.size(); ++i) {
    // The top scenery, for example, goes from z 14 to 15 and so stands at about 14.206 here.
    midway.push_back({end[i].name, before[i].value + (end[i].value - before[i].value) * eased});
  }
  ExpectNear(Measure(env()), midway);

  // Frame 15 of 30. The blend runs from 1 down to 0 even though Init had left it at 0, so halfway
  // it reads 0.5.
  scene_.RunFrames(6);
  EXPECT_NEAR(BlendCoef(), 0.5f, 1e-5f) << "the pattern blends in from clear";
  scene_.RunFrames(15);
  ExpectNear(Measure(env()), end);
  // Entry 18 is the middle parking scale, whose z ends at 0.55 where Init would give this lot
  // 0.54.
  EXPECT_FLOAT_EQ(Measure(env())[18].value.z, 0.55f);
  EXPECT_EQ(BlendCoef(), 0.0f);
  EXPECT_EQ(Markers(), markers);
  EXPECT_EQ(env().leftRoad->position(), leftRoad);
  EXPECT_EQ(field_.startPanel->startCanvasRect->sizeDelta, Vec2(0.0f)) << "not the start panel's";
}

TEST_F(EnvironmentControllerTest, EachRoadFinishesAtItsEndPointAndAnyOtherAtTheLeftExit) {
  GameObject& stray = scene_.CreateObject("Stray");
  // The road is matched by which object it is. The last two rows show that an unrelated transform
  // and a null pointer both get the left road's answer.
  const struct {
    const Transform* road;
    Vec3 finish;
  } cases[] = {
      {env().bottomRoad, {20, 3, -3}},    {env().rightRoad, {12, 3, 30}},
      {env().topRoad, {-20, 3, 12}},      {env().leftRoad, {-3, 3, -20}},
      {&stray.transform(), {-3, 3, -20}}, {nullptr, {-3, 3, -20}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(env().GetFinishPosition(c.road), c.finish)
        << (c.road ? c.road->gameObject().name() : "no road");
  }
}

TEST_F(EnvironmentControllerTest, RoadCollidersComeBackExactlyOneSecondAfterActivation) {
  auto colliders = [&] {
    std::vector<bool> on;
    for (Transform* road : {env().topRoad, env().rightRoad, env().bottomRoad, env().leftRoad}) {
      on.push_back(road->gameObject().GetComponent<BoxCollider>()->enabled());
    }
    return on;
  };
  env().Deactive_RoadCollider();
  EXPECT_EQ(colliders(), std::vector<bool>(4, false));

  // The colliders return from a routine the scene advances: after 59 frames, 0.983 seconds, they
  // are still off, and the 60th frame completes the second.
  env().StartRoutine(env().Active_RoadCollider());
  scene_.RunFrames(59);
  EXPECT_EQ(colliders(), std::vector<bool>(4, false));
  scene_.RunFrames(1);
  EXPECT_EQ(colliders(), std::vector<bool>(4, true));
}

TEST_F(EnvironmentControllerTest, MarkersTakeTheLevelNumbersPositions) {
  GameController::SetCurrentLevelId(4);
  env().Cube_Pos();
  EXPECT_EQ(Markers(), (std::vector<Vec3>{{4, 0, 0}, {4, 0, 1}, {4, 0, 2}}));
  // The argument wins over the current level, which is still 4.
  env().Cube_Pos(12);
  EXPECT_EQ(Markers(), (std::vector<Vec3>{{12, 0, 0}, {12, 0, 1}, {12, 0, 2}}));
}

TEST_F(EnvironmentControllerTest, ALevelNumberWithoutEveryPositionLeavesTheMarkers) {
  // The markers are first put at level 12's positions, so a failed call that moved or reset any of
  // them would show.
  env().Cube_Pos(12);
  const std::vector<Vec3> placed = Markers();
  // One past the last number, one below the first, and an entry with two positions for three
  // markers. In the last case not even the first two markers may move.
  const struct {
    int index;
    std::string line;
  } cases[] = {
      {kLevelNumbers, "[Environment]: No waypoint positions for level number 33"},
      {-1, "[Environment]: No waypoint positions for level number -1"},
      {kShortWaypointLevel, "[Environment]: Level number 7 has 2 waypoint positions for 3 markers"},
  };
  for (const auto& c : cases) {
    LogCapture log;
    env().Cube_Pos(c.index);
    EXPECT_EQ(log.Count(c.line, LogLevel::kError), 1) << c.index;
    EXPECT_EQ(Markers(), placed) << c.index;
  }
  LogCapture log;
  // A missing list gives the same message as a missing level, even though number 3 has all its
  // positions.
  env().way_PointPos = nullptr;
  env().Cube_Pos(3);
  EXPECT_EQ(log.Count("[Environment]: No waypoint positions for level number 3"), 1);
  EXPECT_EQ(Markers(), placed);
}

TEST_F(EnvironmentControllerTest, FirstTapFadesThePanelBlendsInThePatternAndPlacesTheMarkers) {
  env().blendDuration = 0.25f;
  GameController::SetCurrentLevelId(5);
  // `clear` starts both the panel's alpha and the blend at 1, so the fade has its full way to go.
  env().Init(LevelOfSize(6, 9), true);

  env().FirstTap();
  EXPECT_EQ(Markers(), (std::vector<Vec3>{{5, 0, 0}, {5, 0, 1}, {5, 0, 2}}));
  EXPECT_EQ(BlendCoef(), 1.0f) << "the blend starts on the next frame";

  // 0.1 / 0.25 is 0.4 of the way, and 1 - 0.4 leaves 0.6 on both.
  scene_.RunFrames(6);  // 0.1 s of 0.25, no easing
  EXPECT_NEAR(field_.startGroup->alpha(), 0.6f, 1e-5f);
  EXPECT_NEAR(BlendCoef(), 0.6f, 1e-5f);
  scene_.RunFrames(9);
  EXPECT_EQ(field_.startGroup->alpha(), 0.0f);
  EXPECT_EQ(BlendCoef(), 0.0f);
  // Frames past the end, to show that the blend has stopped at 0.
  scene_.RunFrames(5);
  EXPECT_EQ(BlendCoef(), 0.0f);
}

TEST_F(EnvironmentControllerTest, AWonLevelBlendsThePatternBackToClear) {
  // Without `clear` the blend starts at 0, so this test covers the opposite direction, over the
  // same half second.
  env().Init(LevelOfSize(6, 9), false);
  env().BlendToClear();
  scene_.RunFrames(15);
  EXPECT_NEAR(BlendCoef(), 0.5f, 1e-5f);
  scene_.RunFrames(15);
  EXPECT_EQ(BlendCoef(), 1.0f);
}

TEST_F(EnvironmentControllerTest, TheLevelNumberPicksTheOnlyThemeShown) {
  // The levels sit on both sides of each change of theme: 10 is the last tested with theme 0, 11
  // and 21 have theme 1, and 22 begins theme 2. Some rows go back to a lower theme.
  const struct {
    int from;
    int level;
    int theme;
  } cases[] = {
      {0, 10, 0}, {0, 11, 1}, {0, 21, 1}, {0, 22, 2}, {0, 25, 2}, {2, 5, 0}, {2, 21, 1}, {1, 0, 0},
  };
  for (const auto& c : cases) {
    // Each row runs twice: once with the level as an argument and once through the current level
    // id.
    for (const bool byCurrentLevel : {false, true}) {
      SCOPED_TRACE(testing::Message() << "theme " << c.from << " to level " << c.level
                                      << (byCurrentLevel ? " (current level)" : ""));
      ShowOnly(c.from);
      if (byCurrentLevel) {
        GameController::SetCurrentLevelId(c.level);
        env().ChangeEnvironmentIndex();
      } else {
        env().ChangeEnvironmentIndex(c.level);
      }
      EXPECT_EQ(env().currentEnvironmentIndex, c.theme);
      EXPECT_EQ(ShownThemes(), std::vector<int>{c.theme});
      // The width is a float, so floor does the rounding: level 0 is 5 wide and gets 1, level 11
      // is 8 wide and gets 2.
      const float width = static_cast<float>(assets_.levelDatabase.GetLevel(c.level)->size.x);
      EXPECT_EQ(Tiling().r, std::floor(width / 3)) << "the field moves to that level";
    }
  }
}

TEST_F(EnvironmentControllerTest, AMissingLevelChangesTheThemeButSkipsTheTransition) {
  env().Init(LevelOfSize(6, 9), false);
  const std::vector<Probe> before = Measure(env());
  LogCapture log;

  // Level 40 is past the 33 in the database but still counts as 22 or above, so theme 2 is shown
  // all the same.
  env().ChangeEnvironmentIndex(40);

  EXPECT_EQ(log.Count("[Environment]: No level 40 in the level database; the field keeps its "
                      "layout",
                      LogLevel::kError),
            1);
  EXPECT_EQ(ShownThemes(), std::vector<int>{2});
  EXPECT_EQ(scene_.tweens().ActiveCount(), 0);
  // A blend begins a frame after it is asked for, so the count of active tweens alone might miss
  // one; half a second of frames would reveal it.
  scene_.RunFrames(30);
  EXPECT_EQ(BlendCoef(), 0.0f);
  // Measure reads the scenery of the current theme, and `before` was taken at theme 0.
  env().currentEnvironmentIndex = 0;
  ExpectNear(Measure(env()), before);
}

TEST_F(EnvironmentControllerTest, AcceptingTheSceneryStepsToTheNextThemeButNotPastTheLast) {
  // Level 11 would itself pick theme 1, so ending on theme 2 shows that the button steps from the
  // theme on display. The level gives only the layout.
  GameController::SetCurrentLevelId(11);
  const int height = assets_.levelDatabase.GetLevel(11)->size.y;
  const struct {
    int from;
    int theme;
  } cases[] = {{0, 1}, {1, 2}, {2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "from theme " << c.from);
    ShowOnly(c.from);
    field_.changePanel->SetActive(true);

    env().OnClick_AcceptEnvButton();
    // Lets the half-second transition finish, so the scenery can be compared exactly: level 11 is
    // 14 high, which puts it at z 19.
    scene_.RunFrames(30);

    EXPECT_FALSE(field_.changePanel->activeSelf());
    EXPECT_EQ(env().currentEnvironmentIndex, c.theme);
    EXPECT_EQ(ShownThemes(), std::vector<int>{c.theme});
    EXPECT_EQ(env().topEnvironment[c.theme]->position(),
              Vec3(4.75f, 0, static_cast<float>(height + 5)))
        << "the new theme moves into place";
  }
}

TEST_F(EnvironmentControllerTest, SteppingTheThemeStaysOnTheLastWithoutATransition) {
  for (const auto& [from, theme] : {std::pair{0, 1}, {1, 2}, {2, 2}}) {
    ShowOnly(from);
    env().ChangeEnvirement();
    EXPECT_EQ(env().currentEnvironmentIndex, theme) << from;
    EXPECT_EQ(ShownThemes(), std::vector<int>{theme}) << from;
  }
  // Unlike the accept button and ChangeEnvironmentIndex, this method changes only the theme and
  // starts no animation.
  EXPECT_EQ(scene_.tweens().ActiveCount(), 0);
}

TEST_F(EnvironmentControllerTest, AThemeOutsideTheListsIsIgnored) {
  // kThemes is one past the last index and -1 is below the first; neither may reach into the lists
  // or hide the theme that is showing.
  env().ActivateEnvironment(kThemes);
  env().ActivateEnvironment(-1);
  env().DeactivateEnvironment(kThemes);
  EXPECT_EQ(ShownThemes(), std::vector<int>{0});
}

TEST_F(EnvironmentControllerTest, AFieldTakesOverAnothersLayoutPatternAndPanels) {
  Field other = BuildField(scene_, assets_, Vec3(0, 0, 100));
  other.env->currentEnvironmentIndex = 1;
  other.env->Init(LevelOfSize(7, 15), false);
  const std::vector<Probe> layout = Measure(*other.env);
  // The surroundings are taken at this field's theme, whatever the other field uses.
  other.env->currentEnvironmentIndex = 0;
  env().currentEnvironmentIndex = 1;
  // This field gets a different size and the opposite `clear`, so the blend of 0 and the layout
  // expected below can only have come from the other field.
  env().Init(LevelOfSize(6, 9), true);

  env().Init(*other.env);

  ExpectNear(Measure(env()), layout);
  EXPECT_EQ(Tiling(), (Color{2, 1, 0, 0}));
  EXPECT_EQ(BlendCoef(), 0.0f);
  EXPECT_EQ(field_.startPanel->startCanvasRect->sizeDelta,
            other.startPanel->startCanvasRect->sizeDelta);
  EXPECT_EQ(field_.winPanel->winCanvasGroup->alpha(), other.winPanel->winCanvasGroup->alpha());
}

}  // namespace
}  // namespace unpark
