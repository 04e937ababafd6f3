#pragma once

// The playing field around a level's grid: the kerbs, the roads with their trigger zones
// and end points, the parking surface and its line pattern, the scenery of the theme in
// use, and the waypoint markers departing cars drive through.
//
// A level of width W and height H covers x 0..W and z 0..H; every piece is placed from W
// and H alone. The pieces, the material and the marker positions are scene data set by the
// scene builder; the component never creates them. A missing piece is skipped.

#include <memory>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class EnvironmentStartPanel;
class EnvironmentWinPanel;
class GameObject;
class Material;
struct Level;
struct Way_PointPos;

class EnvironmentController final : public ComponentOf<EnvironmentController> {
 public:
  static const ComponentFields& Fields();
  // Shader values of the parking pattern. "_Tiling" is stored as a four-float colour value
  // (x, y, z, w in r, g, b, a); "_BlendCoef" 1 is the clear surface, 0 the full pattern.
  static constexpr std::string_view kTilingProperty = "_Tiling";
  static constexpr std::string_view kBlendCoefProperty = "_BlendCoef";

  // Scene data. Element i of each surroundings list belongs to theme i.
  std::vector<Transform*> topEnvironment;
  std::vector<Transform*> rightEnvironment;
  std::vector<Transform*> bottomEnvironment;
  std::vector<Transform*> leftEnvironment;
  // The theme in use; the layout moves its surroundings.
  int currentEnvironmentIndex = 0;

  Transform* leftBorder = nullptr;
  Transform* topBorder = nullptr;
  Transform* rightBorder = nullptr;
  Transform* bottomBorder = nullptr;
  // Each road carries a trigger box collider; a car entering it starts its road drive.
  Transform* topRoad = nullptr;
  Transform* rightRoad = nullptr;
  Transform* bottomRoad = nullptr;
  Transform* leftRoad = nullptr;
  Transform* topRoadEndPoint = nullptr;
  Transform* rightRoadEndPoint = nullptr;
  Transform* bottomRoadEndPoint = nullptr;
  Transform* leftOutRoadEndPoint = nullptr;
  Transform* bottomParking = nullptr;
  Transform* middleParking = nullptr;
  Transform* topParking = nullptr;
  std::shared_ptr<Material> parkingPatternMaterial;
  // Length of a pattern blend and of the start panel's fade when play starts.
  float blendDuration = 0.5f;
  // The waypoint markers in driving order.
  std::vector<Transform*> CubeDistance;
  // Marker positions per level number (an asset, shared, never remapped).
  const Way_PointPos* way_PointPos = nullptr;

  // Panels the level flow shows and hides.
  GameObject* Fail_Panel = nullptr;
  GameObject* ChangeEnvironment_Panel = nullptr;

  // The two panels on this object, found at creation.
  ::unpark::EnvironmentStartPanel* EnvironmentStartPanel() const { return startPanel_; }
  ::unpark::EnvironmentWinPanel* EnvironmentWinPanel() const { return winPanel_; }

  void Awake() override;
  // Reports the level start of this launch, with the saved level.
  void RemapReferences(const CloneMap& map) override;

  // Places every piece for `level` at once. With `clear` the level waits behind the start
  // panel: the panel is prepared for it and the parking pattern is left clear.
  void Init(const Level& level, bool clear);
  // Takes over the layout, pattern, coin reward and panel state of another field.
  void Init(const EnvironmentController& refference);

  // Where a car that left along `roadTransform` disappears; any road that is not the top,
  // right or bottom one ends at the left road's end point.
  Vec3 GetFinishPosition(const Transform* roadTransform) const;
  // A routine for this component: one second later the four road colliders are on again.
  Routine Active_RoadCollider();
  void Deactive_RoadCollider();

  // Puts the waypoint markers where the current (or the given) level number has them. A
  // level number without positions for every marker leaves the markers where they are.
  void Cube_Pos();
  void Cube_Pos(int index);

  // Play begins: the start panel fades, the pattern blends in, the markers take their places.
  void FirstTap();
  // A routine for this component: "_BlendCoef" goes linearly from `initial` to `final`
  // over `blendDuration`, starting on the next frame.
  Routine Blend(float initial, float final);
  // Blends the pattern out (a won level leaves a clear surface).
  void BlendToClear();
  void ShowStartPanel();

  // Shows or hides the four surroundings of a theme; an index outside any list is ignored.
  void ActivateEnvironment(int index);
  void DeactivateEnvironment(int index);
  // Shows the theme of the current (or the given) level number in place of the theme in
  // use, then animates the field to that level.
  void ChangeEnvironmentIndex();
  void ChangeEnvironmentIndex(int levelINDEX);
  // Shows the theme of level number `levelNumber` in place of the theme in use, leaving
  // the field's layout as it is.
  void ShowThemeOf(int levelNumber);
  // Steps to the next theme; on the last theme it stays.
  void ChangeEnvirement();
  // The change-of-scenery offer was accepted.
  void OnClick_AcceptEnvButton();

  // Animates every piece from where it is to the layout of `level` in half a second; the
  // pattern jumps to clear and blends in. Running tweens are left alone.
  void NewLevelTransition(const Level& level);

 private:
  enum class Property { kWorldPosition, kLocalPosition, kLocalScale };
  struct Placement {
    Transform* piece;
    Property property;
    Vec3 value;
  };

  // The placements of the layout, in order; the middle parking's depth carries `margin`.
  std::vector<Placement> LayoutFor(Vec2Int size, float margin) const;
  void CopyLayout(const EnvironmentController& other);
  void CopyPattern(const EnvironmentController& other);
  void SetTiling(Vec2Int size);
  void SetBlendCoef(float value);
  void SetRoadColliders(bool enabled);
  void SetThemeActive(int index, bool active);
  void ShowTheme(int theme);
  void StepToNextTheme();
  // Runs the transition to the database level at `levelNumber`, if there is one.
  void TransitionToLevel(int levelNumber);
  Transform* Surrounding(const std::vector<Transform*>& side) const;

  ::unpark::EnvironmentStartPanel* startPanel_ = nullptr;
  ::unpark::EnvironmentWinPanel* winPanel_ = nullptr;
};

}  // namespace unpark
