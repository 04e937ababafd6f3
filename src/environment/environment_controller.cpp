/*
 * Fits the field around a lot of a given size and switches its scenery, parking pattern, road
 * triggers and waypoint markers. LayoutFor turns a size into a list of placements, which Init
 * applies at once and NewLevelTransition hands to tweens; the other Init copies a finished layout
 * from another field instead. LayoutFor moves the surroundings of currentEnvironmentIndex, so a
 * theme change has to come before the transition that follows it. The pattern's visibility is one
 * material value, set directly by Init and run over time by Blend.
 */
#include "environment/environment_controller.h"

#include <string>
#include <utility>

#include "analytics/analytics_mediator.h"
#include "analytics/firebase_connection.h"
#include "environment/start_panel.h"
#include "environment/win_panel.h"
#include "flow/game_controller.h"
#include "level/level.h"
#include "level/level_database.h"
#include "level/way_point_pos.h"
#include "platform/log/debug_log.h"
#include "platform/physics/box_collider.h"
#include "platform/render/material.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas_group.h"

namespace unpark {

namespace {

// The middle parking piece is a hair deeper than the gap it fills, so no seam shows; the
// animated layout uses a slightly larger overlap than the one placed at once.
constexpr float kMiddleMarginAtOnce = 0.04f;
constexpr float kMiddleMarginAnimated = 0.05f;
constexpr float kTransitionSeconds = 0.5f;
constexpr Ease kTransitionEase = Ease::SineInOut;
// Road triggers stay off a moment after a level comes in, so no car leaves too early.
constexpr float kRoadColliderDelay = 1.0f;

// Scenery changes at level numbers 11 and 22.
int ThemeForLevel(int levelNumber) {
  // Zero and negative numbers fall into theme 0 as well. Level 21 is still theme 1, and from 22 on
  // the theme stays 2.
  if (levelNumber <= 10) return 0;
  if (levelNumber <= 21) return 1;
  return 2;
}
// The theme of the highest level numbers; there is no scenery beyond it.
constexpr int kLastTheme = 2;

// Gives null for an index outside the list. The copy helpers and both users of LayoutFor skip null
// pieces, so a short list costs a piece its move and nothing more.
Transform* At(const std::vector<Transform*>& side, int index) {
  if (index < 0 || index >= static_cast<int>(side.size())) return nullptr;
  return side[static_cast<std::size_t>(index)];
}

void CopyWorldPosition(Transform* to, const Transform* from) {
  if (to && from) to->SetPosition(from->position());
}

void CopyLocalPosition(Transform* to, const Transform* from) {
  if (to && from) to->SetLocalPosition(from->localPosition());
}

void CopyLocalScale(Transform* to, const Transform* from) {
  if (to && from) to->SetLocalScale(from->localScale());
}

// The loop variable is a reference to the pointer, so the list's own entries are replaced.
void RemapAll(const CloneMap& map, std::vector<Transform*>& transforms) {
  for (Transform*& transform : transforms) map.Remap(transform);
}

}  // namespace

void EnvironmentController::Awake() {
  // Either panel may be absent from the object and stay null, so each later use tests the pointer
  // first.
  startPanel_ = gameObject().GetComponent<::unpark::EnvironmentStartPanel>();
  winPanel_ = gameObject().GetComponent<::unpark::EnvironmentWinPanel>();
}

// After cloning, the references have to name the clone's own pieces, or laying out the copy would
// move the source's. A new Transform or GameObject member needs its place here too.
void EnvironmentController::RemapReferences(const CloneMap& map) {
  RemapAll(map, topEnvironment);
  RemapAll(map, rightEnvironment);
  RemapAll(map, bottomEnvironment);
  RemapAll(map, leftEnvironment);
  // The list holds the addresses of the members; a list of plain pointers would remap only the
  // copies.
  for (Transform** piece :
       {&leftBorder, &topBorder, &rightBorder, &bottomBorder, &topRoad, &rightRoad, &bottomRoad,
        &leftRoad, &topRoadEndPoint, &rightRoadEndPoint, &bottomRoadEndPoint, &leftOutRoadEndPoint,
        &bottomParking, &middleParking, &topParking}) {
    map.Remap(*piece);
  }
  RemapAll(map, CubeDistance);
  map.Remap(Fail_Panel);
  map.Remap(ChangeEnvironment_Panel);
  map.Remap(startPanel_);
  map.Remap(winPanel_);
}

// Reads the theme in use at the moment of the call, which is why ShowTheme updates the index
// before a layout is worked out.
Transform* EnvironmentController::Surrounding(const std::vector<Transform*>& side) const {
  return At(side, currentEnvironmentIndex);
}

std::vector<EnvironmentController::Placement> EnvironmentController::LayoutFor(Vec2Int size,
                                                                               float margin) const {
  const int w = size.x;
  const int h = size.y;
  const auto fw = static_cast<float>(w);
  const auto fh = static_cast<float>(h);
  // The bottom and top pieces are placed at z 4.75 and h - 4.75, which lie h - 9.5 apart. A lot 12
  // deep leaves 2.5, so the depth is 2.54 with a margin of 0.04. At 9 the difference would be
  // -0.5, so below 10 only the margin remains and the depth stays positive.
  const float middleDepth = h >= 10 ? (fh - 9.5f) + margin : margin;
  // The kerbs keep their own offset across the lot; only the along-side component moves.
  auto local = [](const Transform* piece) { return piece ? piece->localPosition() : Vec3(0); };
  // These are read from the live pieces. Since the across-side value is handed back unchanged,
  // laying out again, even halfway through a tween, does not make a kerb drift sideways.
  const Vec3 left = local(leftBorder);
  const Vec3 top = local(topBorder);
  const Vec3 right = local(rightBorder);
  const Vec3 bottom = local(bottomBorder);
  using P = Property;
  // An 8 by 12 lot puts the left kerb's middle at z 6 with length 10.5, the top road at z 12.25,
  // and makes the parking pieces 8.5 wide. The left road and the left surroundings have no entry,
  // so they keep their place whatever the size.
  return {
      {Surrounding(topEnvironment), P::kWorldPosition, {4.75f, 0.0f, static_cast<float>(h + 5)}},
      {Surrounding(rightEnvironment), P::kWorldPosition, {static_cast<float>(w + 5), 0.0f, fh}},
      {Surrounding(bottomEnvironment), P::kWorldPosition, {fw, 0.0f, -5.0f}},
      {leftBorder, P::kLocalPosition, {left.x, 0.0f, fh * 0.5f}},
      {topBorder, P::kLocalPosition, {fw * 0.5f, 0.0f, top.z}},
      {rightBorder, P::kLocalPosition, {right.x, 0.0f, fh * 0.5f}},
      // The bottom kerb's depth follows the width, as the scene's kerb pivot expects.
      {bottomBorder, P::kLocalPosition, {bottom.x, 0.0f, fw * 0.5f}},
      {leftBorder, P::kLocalScale, {fh - 1.5f, 1.0f, 1.0f}},
      {topBorder, P::kLocalScale, {fw - 1.5f, 1.0f, 1.0f}},
      {rightBorder, P::kLocalScale, {fh - 1.5f, 1.0f, 1.0f}},
      {bottomBorder, P::kLocalScale, {fw - 1.5f, 1.0f, 1.0f}},
      {topRoad, P::kWorldPosition, {-0.25f, 0.0f, fh + 0.25f}},
      {rightRoad, P::kWorldPosition, {fw + 0.25f, 0.0f, fh + 0.25f}},
      {bottomRoad, P::kWorldPosition, {fw + 0.25f, 0.0f, -0.25f}},
      {bottomParking, P::kWorldPosition, {fw + 0.25f, 0.0f, 4.75f}},
      {middleParking, P::kWorldPosition, {-0.25f, 0.01f, 4.73f}},
      {topParking, P::kWorldPosition, {-0.25f, 0.0f, static_cast<float>(h - 5) + 0.25f}},
      {bottomParking, P::kLocalScale, {fw + 0.5f, 1.0f, 5.0f}},
      {middleParking, P::kLocalScale, {fw + 0.5f, 1.0f, middleDepth}},
      {topParking, P::kLocalScale, {fw + 0.5f, 1.0f, 5.0f}},
  };
}

void EnvironmentController::SetTiling(Vec2Int size) {
  if (!parkingPatternMaterial) return;
  // One pattern repeat per three columns, whole repeats only.
  const auto repeats = static_cast<float>(size.x / 3);
  // The integer division drops the remainder: 8 columns give 2 repeats, 9 give 3.
  parkingPatternMaterial->SetColor(kTilingProperty, Color{repeats, 1.0f, 0.0f, 0.0f});
}

void EnvironmentController::SetBlendCoef(float value) {
  if (parkingPatternMaterial) parkingPatternMaterial->SetFloat(kBlendCoefProperty, value);
}

void EnvironmentController::Init(const Level& level, bool clear) {
  // A piece may appear twice, once for its position and once for its scale; the two entries touch
  // different properties and do not overwrite each other.
  for (const Placement& placement : LayoutFor(level.Size(), kMiddleMarginAtOnce)) {
    if (!placement.piece) continue;
    switch (placement.property) {
      case Property::kWorldPosition:
        placement.piece->SetPosition(placement.value);
        break;
      case Property::kLocalPosition:
        placement.piece->SetLocalPosition(placement.value);
        break;
      case Property::kLocalScale:
        placement.piece->SetLocalScale(placement.value);
        break;
    }
  }
  SetTiling(level.Size());
  // Without clear the level is played straight away, so the start panel is left as it was and the
  // full pattern shows.
  if (clear && startPanel_) startPanel_->Init(level);
  SetBlendCoef(clear ? 1.0f : 0.0f);
}

void EnvironmentController::NewLevelTransition(const Level& level) {
  TweenManager& tweens = scene().tweens();
  for (const Placement& placement : LayoutFor(level.Size(), kMiddleMarginAnimated)) {
    // A null piece has to be passed over before the reference below is formed.
    if (!placement.piece) continue;
    Transform& piece = *placement.piece;
    Tween tween;
    switch (placement.property) {
      case Property::kWorldPosition:
        tween = tweens.Move(piece, placement.value, kTransitionSeconds);
        break;
      case Property::kLocalPosition:
        tween = tweens.LocalMove(piece, placement.value, kTransitionSeconds);
        break;
      case Property::kLocalScale:
        tween = tweens.Scale(piece, placement.value, kTransitionSeconds);
        break;
    }
    // Position and scale tweens of one piece share the same length and ease, so a kerb grows in
    // step with its slide and stays lined up with its neighbours.
    tween.SetEase(kTransitionEase);
  }
  // The repeat count jumps to the new width at once, while the pieces are still sliding; only the
  // blend is spread over time.
  SetTiling(level.Size());
  StartRoutine(Blend(1.0f, 0.0f));
}

// Each panel is copied only when both fields have one. The theme index is not taken over: this
// field keeps its own theme.
void EnvironmentController::Init(const EnvironmentController& refference) {
  CopyLayout(refference);
  CopyPattern(refference);
  if (startPanel_ && refference.startPanel_) startPanel_->Init(*refference.startPanel_);
  if (winPanel_ && refference.winPanel_) winPanel_->Init(*refference.winPanel_);
}

void EnvironmentController::CopyLayout(const EnvironmentController& other) {
  const std::pair<Transform*, const Transform*> borders[] = {{leftBorder, other.leftBorder},
                                                             {topBorder, other.topBorder},
                                                             {rightBorder, other.rightBorder},
                                                             {bottomBorder, other.bottomBorder}};
  // Kerbs are copied in local space and parking, surroundings and roads in world space, matching
  // the spaces LayoutFor uses for them.
  for (auto [to, from] : borders) CopyLocalPosition(to, from);
  for (auto [to, from] : borders) CopyLocalScale(to, from);
  const std::pair<Transform*, const Transform*> parking[] = {{bottomParking, other.bottomParking},
                                                             {middleParking, other.middleParking},
                                                             {topParking, other.topParking}};
  for (auto [to, from] : parking) CopyWorldPosition(to, from);
  for (auto [to, from] : parking) CopyLocalScale(to, from);
  // Both fields' surroundings are taken at this field's theme.
  const int theme = currentEnvironmentIndex;
  // If either field lacks a piece for this theme, At gives null and the copy leaves the position
  // alone.
  CopyWorldPosition(At(topEnvironment, theme), At(other.topEnvironment, theme));
  CopyWorldPosition(At(rightEnvironment, theme), At(other.rightEnvironment, theme));
  CopyWorldPosition(At(bottomEnvironment, theme), At(other.bottomEnvironment, theme));
  CopyWorldPosition(topRoad, other.topRoad);
  CopyWorldPosition(rightRoad, other.rightRoad);
  CopyWorldPosition(bottomRoad, other.bottomRoad);
}

void EnvironmentController::CopyPattern(const EnvironmentController& other) {
  // Only the values are copied; each field keeps its own material pointer. A value the other
  // material has not set leaves this one's unchanged.
  if (!parkingPatternMaterial || !other.parkingPatternMaterial) return;
  const MaterialPropertyBlock& values = other.parkingPatternMaterial->values();
  if (auto tiling = values.GetColor(kTilingProperty)) {
    parkingPatternMaterial->SetColor(kTilingProperty, *tiling);
  }
  if (auto coef = values.GetFloat(kBlendCoefProperty)) SetBlendCoef(*coef);
}

Vec3 EnvironmentController::GetFinishPosition(const Transform* roadTransform) const {
  const Transform* endPoint = leftOutRoadEndPoint;
  // The null test keeps a null argument from matching a road that is itself unset. Null, the left
  // road and unknown transforms all keep the left end point chosen above.
  if (roadTransform && roadTransform == bottomRoad) {
    endPoint = bottomRoadEndPoint;
  } else if (roadTransform && roadTransform == rightRoad) {
    endPoint = rightRoadEndPoint;
  } else if (roadTransform && roadTransform == topRoad) {
    endPoint = topRoadEndPoint;
  }
  if (!endPoint) {
    Debug::LogError("[Environment]: A road end point is missing");
    return Vec3(0.0f);
  }
  return endPoint->position();
}

void EnvironmentController::SetRoadColliders(bool enabled) {
  // Unlike the layout, this covers the left road too, because cars can leave on all four sides.
  for (Transform* road : {topRoad, rightRoad, bottomRoad, leftRoad}) {
    if (!road) continue;
    if (auto* collider = road->gameObject().GetComponent<BoxCollider>()) {
      collider->SetEnabled(enabled);
    }
  }
}

Routine EnvironmentController::Active_RoadCollider() {
  // Nothing is switched off here: colliders that must be off during the wait have to be disabled
  // through Deactive_RoadCollider beforehand.
  co_await wait_seconds(kRoadColliderDelay);
  SetRoadColliders(true);
}

void EnvironmentController::Deactive_RoadCollider() {
  SetRoadColliders(false);
}

void EnvironmentController::Cube_Pos() {
  Cube_Pos(GameController::CurrentLevelId());
}

void EnvironmentController::Cube_Pos(int index) {
  const std::string level = std::to_string(index);
  // The level number is used as the list index without an offset: level 5 reads Levels[5], and
  // with 30 entries the highest usable number is 29.
  if (!way_PointPos || index < 0 || index >= static_cast<int>(way_PointPos->Levels.size())) {
    Debug::LogError("[Environment]: No waypoint positions for level number " + level);
    return;
  }
  const std::vector<Vec3>& positions =
      way_PointPos->Levels[static_cast<std::size_t>(index)].cube_Pos;
  // Checked before any marker moves, so markers of two levels never mix. Spare positions are fine:
  // 4 markers with 6 positions use the first 4.
  if (positions.size() < CubeDistance.size()) {
    Debug::LogError("[Environment]: Level number " + level + " has " +
                    std::to_string(positions.size()) + " waypoint positions for " +
                    std::to_string(CubeDistance.size()) + " markers");
    return;
  }
  for (std::size_t i = 0; i < CubeDistance.size(); ++i) {
    // An unset marker still uses up its index, so the ones after it keep their own positions.
    if (CubeDistance[i]) CubeDistance[i]->SetPosition(positions[i]);
  }
}

void EnvironmentController::FirstTap() {
  if (startPanel_ && startPanel_->startCanvasGroup) {
    scene()
        .tweens()
        .Fade(*startPanel_->startCanvasGroup, 0.0f, blendDuration)
        .SetEase(Ease::Linear);
  }
  // The fade above takes blendDuration as well, so the panel vanishes while the pattern appears.
  StartRoutine(Blend(1.0f, 0.0f));
  Cube_Pos();
}

Routine EnvironmentController::Blend(float initial, float final) {
  // Elapsed time in ticks, so the blend lands on its last frame without drift.
  Ticks elapsed = 0;
  // Waiting first means the coefficient keeps its old value for the rest of this frame, and the
  // starting frame's time is not counted.
  co_await next_frame();
  while (true) {
    elapsed += scene().time().deltaTicks();
    const auto seconds = static_cast<float>(GameTime::ToSeconds(elapsed));
    // With blendDuration 0.5, going from 1 to 0 in frames of 0.2 s writes 0.6, then 0.2, then -0.2
    // at 0.6 s. The divisor must not be zero, which the Positive rule in Fields demands of the
    // scene data.
    SetBlendCoef(initial + (seconds / blendDuration) * (final - initial));
    if (seconds >= blendDuration) break;
    co_await next_frame();
  }
  // Replaces the last, possibly overshot value within the same frame, as there is no wait between
  // the two writes.
  SetBlendCoef(final);
}

void EnvironmentController::BlendToClear() {
  StartRoutine(Blend(0.0f, 1.0f));
}

void EnvironmentController::ShowStartPanel() {
  if (startPanel_) startPanel_->ShowStartPanel();
}

void EnvironmentController::ActivateEnvironment(int index) {
  SetThemeActive(index, true);
}

void EnvironmentController::DeactivateEnvironment(int index) {
  SetThemeActive(index, false);
}

void EnvironmentController::SetThemeActive(int index, bool active) {
  const std::vector<Transform*>* sides[] = {&topEnvironment, &rightEnvironment, &bottomEnvironment,
                                            &leftEnvironment};
  // The index is tested against all four lists before anything is switched, so a theme is never
  // shown on some sides only. With lists of 3, 3, 3 and 2, index 2 changes nothing.
  for (const auto* side : sides) {
    if (index < 0 || index >= static_cast<int>(side->size())) return;
  }
  for (const auto* side : sides) {
    if (Transform* piece = At(*side, index)) piece->gameObject().SetActive(active);
  }
}

void EnvironmentController::ShowTheme(int theme) {
  // Hiding the theme in use, whichever it is, keeps two themes from ever showing together.
  DeactivateEnvironment(currentEnvironmentIndex);
  // Showing has to follow hiding: when the requested theme is already in use, it goes off and
  // comes back on, while the reverse order would leave it hidden.
  ActivateEnvironment(theme);
  currentEnvironmentIndex = theme;
}

void EnvironmentController::TransitionToLevel(int levelNumber) {
  const Level* level = GameController::LevelDatabase().GetLevel(levelNumber);
  if (!level) {
    Debug::LogError("[Environment]: No level " + std::to_string(levelNumber) +
                    " in the level database; the field keeps its layout");
    return;
  }
  // Both callers have dealt with the theme by now, so a missing level leaves the chosen scenery
  // standing around the old layout.
  NewLevelTransition(*level);
}

void EnvironmentController::ChangeEnvironmentIndex() {
  ChangeEnvironmentIndex(GameController::CurrentLevelId());
}

void EnvironmentController::ChangeEnvironmentIndex(int levelINDEX) {
  // The theme goes first so that the transition moves the surroundings now on show. For level 11
  // theme 1 appears and then slides into place; the other way round, the tweens would go to the
  // pieces about to be hidden.
  ShowThemeOf(levelINDEX);
  TransitionToLevel(levelINDEX);
}

void EnvironmentController::ShowThemeOf(int levelNumber) {
  ShowTheme(ThemeForLevel(levelNumber));
}

void EnvironmentController::StepToNextTheme() {
  // Steps from the theme in use, not from the level number: 0 goes to 1, 1 to 2, and 2 stays.
  if (currentEnvironmentIndex >= kLastTheme) return;
  ShowTheme(currentEnvironmentIndex + 1);
}

void EnvironmentController::ChangeEnvirement() {
  StepToNextTheme();
}

void EnvironmentController::OnClick_AcceptEnvButton() {
  if (ChangeEnvironment_Panel) ChangeEnvironment_Panel->SetActive(false);
  StepToNextTheme();
  // Runs even when the last theme was already showing, so accepting still brings the field to the
  // current level's size.
  TransitionToLevel(GameController::CurrentLevelId());
}

// ---- Scene data ----

const ComponentFields& EnvironmentController::Fields() {
  using E = EnvironmentController;
  // Given sides hold one piece per theme, as many as the top one.
  const auto one_per_theme = [](std::string_view key, std::vector<Transform*> E::*side) {
    // The member pointer is captured by value because the check runs long after this helper has
    // returned. For topEnvironment the size comparison is with itself, so its check comes down to
    // the list not being empty.
    return field::Check<E>(
        key,
        [side](const E& field) {
          return (field.*side).size() == field.topEnvironment.size() && !(field.*side).empty();
        },
        "every side needs one piece per theme, as many as topEnvironment",
        /*onlyWhenGiven=*/true);
  };
  // Built once, on the first call, and shared by every field; the checks therefore receive the
  // object as an argument.
  static const ComponentFields fields{
      field::ReferenceList("topEnvironment", &E::topEnvironment).Required(),
      field::ReferenceList("rightEnvironment", &E::rightEnvironment).Required(),
      field::ReferenceList("bottomEnvironment", &E::bottomEnvironment).Required(),
      field::ReferenceList("leftEnvironment", &E::leftEnvironment).Required(),
      one_per_theme("topEnvironment", &E::topEnvironment),
      one_per_theme("rightEnvironment", &E::rightEnvironment),
      one_per_theme("bottomEnvironment", &E::bottomEnvironment),
      one_per_theme("leftEnvironment", &E::leftEnvironment),
      field::Reference("leftBorder", &E::leftBorder).Required(),
      field::Reference("topBorder", &E::topBorder).Required(),
      field::Reference("rightBorder", &E::rightBorder).Required(),
      field::Reference("bottomBorder", &E::bottomBorder).Required(),
      field::Reference("topRoad", &E::topRoad).Required(),
      field::Reference("rightRoad", &E::rightRoad).Required(),
      field::Reference("bottomRoad", &E::bottomRoad).Required(),
      field::Reference("leftRoad", &E::leftRoad).Required(),
      field::Reference("topRoadEndPoint", &E::topRoadEndPoint).Required(),
      field::Reference("rightRoadEndPoint", &E::rightRoadEndPoint).Required(),
      field::Reference("bottomRoadEndPoint", &E::bottomRoadEndPoint).Required(),
      field::Reference("leftOutRoadEndPoint", &E::leftOutRoadEndPoint).Required(),
      field::Reference("bottomParking", &E::bottomParking).Required(),
      field::Reference("middleParking", &E::middleParking).Required(),
      field::Reference("topParking", &E::topParking).Required(),
      field::MaterialName("parkingPatternMaterial", &E::parkingPatternMaterial).Required(),
      field::Number("blendDuration", &E::blendDuration).Positive(),
      field::ReferenceList("CubeDistance", &E::CubeDistance),
      field::Reference("Fail_Panel", &E::Fail_Panel),
      field::Reference("ChangeEnvironment_Panel", &E::ChangeEnvironment_Panel),
      field::Int("currentEnvironmentIndex", &E::currentEnvironmentIndex)
          .Must(
              [](const E& field, int theme) {
                // Testing the top list is enough, since one_per_theme holds the other sides to the
                // same length.
                return theme >= 0 && theme < static_cast<int>(field.topEnvironment.size());
              },
              "names no theme of the surroundings"),
  };
  return fields;
}

}  // namespace unpark
