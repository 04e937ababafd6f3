#include "vehicles/movable_controller.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "audio/game_audio_controller.h"
#include "core/euler.h"
#include "core/game_layers.h"
#include "core/grid.h"
#include "environment/environment_controller.h"
#include "flow/game_controller.h"
#include "flow/game_settings_prefs.h"
#include "input/ui_touch_handler.h"
#include "level/game_configurations.h"
#include "level/level.h"
#include "level/level_controller.h"
#include "platform/effects/particle_system.h"
#include "platform/log/debug_log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/random/random.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/tween/tween_manager.h"
#include "vehicles/obstacle_controller.h"

namespace unpark {
namespace {

// Shader values of the car body, shared by every car.
constexpr const char* kSwappableColor = "_SwappableColor";
constexpr const char* kAlbedo = "_Albedo";
constexpr const char* kGrayscaleIntensity = "_GrayscaleIntensity";

constexpr float kBounceDistance = 0.3f;
constexpr float kBouncePhaseSeconds = 0.075f;
// Footprint edges lie on cell lines; this much float noise still counts as on the line.
constexpr float kLatticeTolerance = 1e-3f;
constexpr Color kShineLow{0.0f, 0.0f, 0.0f, 0.0f};
constexpr Color kShineHigh{0.4f, 0.4f, 0.4f, 0.4f};
constexpr float kShinePhaseSeconds = 0.2f;
constexpr float kTintSeconds = 1.0f;
constexpr int kTrailChoices = 6;
constexpr float kDirectionTolerance = 1e-4f;

// Leaving the lot.
constexpr float kReversingOvershoot = 1.5f;
constexpr float kWaitCheckSeconds = 0.5f;
constexpr float kNudgeDistance = 0.3f;
constexpr float kNudgePhaseSeconds = 0.15f;
constexpr float kArrivedDistance = 0.001f;
constexpr float kForwardTurnRadius = 2.5f;
constexpr float kForwardTurnArc = 3.926991f;  // a quarter of the circle of radius 2.5
constexpr float kTurnBraking = 400.0f;        // units per second squared
// The slowest speed a turn is sized by: a turn begun at rest takes about 8 s instead of
// forever.
constexpr float kMinTurnSpeed = 0.5f;
constexpr float kRouteEntryMemorySeconds = 2.0f;
constexpr float kWayPointSpeed = 35.0f;

// Exact halves go to the even neighbour, whatever the process's rounding mode.
float RoundHalfToEven(float value) {
  const float below = std::floor(value);
  const float fraction = value - below;
  if (fraction < 0.5f) return below;
  if (fraction > 0.5f) return below + 1.0f;
  return std::fmod(below, 2.0f) == 0.0f ? below : below + 1.0f;
}

// The anchor, on one axis, of the last lattice point that keeps a footprint of half length
// `half` wholly on its own side of `contact`: the side its centre is on. `offset` runs from
// the anchor to the centre.
float AnchorOnOwnSide(float centre, float offset, float half, float contact) {
  if (centre < contact) return std::floor(contact - offset - half + kLatticeTolerance);
  return std::ceil(contact - offset + half - kLatticeTolerance);
}

// The lattice point the car last passed on its move along `direction`.
float AnchorPassed(float centre, float offset, float direction) {
  if (direction > 0.0f) return std::floor(centre - offset + kLatticeTolerance);
  return std::ceil(centre - offset - kLatticeTolerance);
}

// An anchor, on one axis, that keeps a footprint of half length `half` within [0, size].
float AnchorInLot(float anchor, float offset, float half, float size) {
  const float lowest = std::ceil(half - offset - kLatticeTolerance);
  const float highest = std::floor(size - half - offset + kLatticeTolerance);
  if (lowest > highest) return anchor;  // a car wider than the lot stays where it is
  return std::clamp(anchor, lowest, highest);
}

Color Lerp(Color from, Color to, float t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

bool SameDirection(Vec3 a, Vec3 b) {
  return glm::length(a - b) <= kDirectionTolerance;
}

// Colliders may sit on a child of the object that carries the component.
template <class T>
T* FindInSelfOrParents(GameObject* object) {
  for (Transform* at = object ? &object->transform() : nullptr; at; at = at->parent()) {
    if (T* found = at->gameObject().GetComponent<T>()) return found;
  }
  return nullptr;
}

GameObject* OtherObject(const Collision& collision) {
  if (collision.gameObject) return collision.gameObject;
  return collision.collider ? &collision.collider->gameObject() : nullptr;
}

bool IsObstacle(const Collision& collision) {
  const GameObject* other = OtherObject(collision);
  return other && other->layer() == kObstacleLayer;
}

}  // namespace

// ---- Placement and saved state ----

void MovableController::LeaveLastLife() {
  UITouchHandler::ForgetPressOn(*this);
  scene().tweens().Kill(gameObject());
  StopAllRoutines();
  if (rb) rb->SetVelocity(axis::kZero);
  isFinishing_ = false;
  isTilting_ = false;
  isWaitingForOtherCarToPass_ = false;
}

void MovableController::Init(MovableObjectData placement) {
  LeaveLastLife();
  data_ = placement;
  PlaceOnLevelGrid();
  isMoving_ = false;
  speed_ = 0.0f;
  movementDirection_ = axis::kZero;
  moveStartAnchor_.reset();
  SetBodyColor(GameController::GameConfigurations().GetRandomMovableBodyColor(Random::Source()));
  isInteractable_ = true;
  ShowFullColour();
  isCollisionMovement_ = false;
}

void MovableController::Init(State state, MovableObjectData placement) {
  LeaveLastLife();
  data_ = placement;
  speed_ = state.speed;
  offset_ = state.offset;
  movementDirection_ = state.movementDirection;
  moveStartAnchor_.reset();
  isMoving_ = state.isMoving;
  isFinishing_ = state.isFinishing;
  isMovingBackwards_ = state.isMovingBackwards;
  finishSnap_ = state.finishSnap;
  SetBodyColor(state.bodyColor);
  if (isFinishing_) {
    // A leaving car starts its stage again from where that stage began.
    SetPosition(finishSnap_.position);
    SetEuler(finishSnap_.euler);
    StartRoutine(MoveToFinish(finishSnap_));
  } else {
    SetPosition(state.position);
    SetEuler(state.euler);
  }
  road_ = nullptr;
  isInteractable_ = true;
  ShowFullColour();
  isCollisionMovement_ = false;
}

State MovableController::CreateState() const {
  State state;
  state.position = Position();
  state.euler = Euler();
  state.speed = speed_;
  state.offset = offset_;
  state.movementDirection = movementDirection_;
  state.isMoving = isMoving_;
  state.isFinishing = isFinishing_;
  state.isMovingBackwards = isMovingBackwards_;
  state.finishSnap = finishSnap_;
  state.bodyColor = bodyColor;
  return state;
}

void MovableController::PlaceOnLevelGrid() {
  const Level* level = LevelController::CurrentLevel();
  if (!level) Debug::LogError("A car was placed with no current level; its rows count from 0");
  const GridPlacement placement =
      PlaceOnGrid(Footprint(), data_.Position(), data_.Angle(), level ? level->Size().y : 0);
  SetEuler(placement.eulerAngles);
  offset_ = placement.offset;
  SetPosition(placement.position);
}

Vec2Int MovableController::Footprint() const {
  if (const ::unpark::MovableObject* kind = data_.MovableObject()) return kind->Size();
  Debug::LogError("A car's placement record has no kind; it counts as one cell");
  return {1, 1};
}

// ---- Moving ----

void MovableController::TryMove(Vec2 delta) {
  // A car on its way out keeps its road: a swipe now would send it back across the lot.
  if (isFinishing_) return;
  // The remainder keeps the angle's sign, so -90 and -270 lie along X as well.
  const bool alongX = data_.Angle() % 180 != 0;
  Vec3 direction = alongX ? axis::kRight : axis::kForward;
  const float along = alongX ? delta.x : delta.y;
  if (along > 0.0f) direction = -direction;
  movementDirection_ = direction;
  const float start = alongX ? Position().x - offset_.x : Position().z - offset_.z;
  const float lattice = std::round(start);
  moveStartAnchor_ =
      std::abs(start - lattice) <= kLatticeTolerance ? std::optional(lattice) : std::nullopt;
  isMovingBackwards_ = !SameDirection(direction, transform().forward());
  speed_ = 0.0f;
  isMoving_ = true;
  StartRoutine(Shine());
  GameAudioController::VibrateShort();
  // Whatever the car already overlaps is reported again, so it still blocks this move.
  if (rb) rb->RenewContacts();
}

void MovableController::FixedUpdate() {
  if (!isMoving_) return;
  // Speed keeps rising while the car leaves the lot: the road drive reads it.
  if (speed_ < maxSpeed) {
    speed_ = std::min(maxSpeed, speed_ + acceleration * scene().time().fixedDeltaTime());
  }
  if (isFinishing_ || isCollisionMovement_) return;
  SetPosition(Position() + movementDirection_ * speed_ * scene().time().deltaTime());
}

// ---- Contacts ----

void MovableController::OnCollisionEnter(const ::unpark::Collision& collision) {
  // Only the driving car acts; what it hit is told through Collide.
  if (isFinishing_ || !isMoving_) return;
  // Only what lies ahead blocks a move: something the car overlapped before it and now
  // drives away from, or a car running into its back, is not in its way. Stopping for
  // those could put it on a cell ahead that something else covers.
  if (IsBehind(collision)) return;
  ReactOther(collision);
  // A move makes one bounce; later contacts of the same move only make things tilt.
  if (isCollisionMovement_) return;
  PlayHitFeedback(IsObstacle(collision));
  if (rb) rb->SetVelocity(axis::kZero);
  // Kept one step longer, so contacts of this same step still reach what they touched.
  scene().tweens().NextPhysicsStep([this] { isMoving_ = false; }, &gameObject());
  SnapOntoGrid(collision.point, OtherObject(collision));
  isCollisionMovement_ = true;
  StartRoutine(CollisionMovement());
  GameAudioController::VibrateShort();
}

void MovableController::ReactOther(const ::unpark::Collision& collision) {
  GameObject* other = OtherObject(collision);
  if (IsObstacle(collision)) {
    ObstacleController* obstacle = FindInSelfOrParents<ObstacleController>(other);
    if (obstacle && !obstacle->IsTilting()) obstacle->Collide(movementDirection_);
    return;
  }
  // The win panel's buttons stop a car but are no cars to tilt.
  const GameObject* touched = collision.collider ? &collision.collider->gameObject() : other;
  if (touched && touched->CompareTag(kWorldSpaceButtonTag)) return;
  MovableController* car = FindInSelfOrParents<MovableController>(other);
  if (car && car != this && !car->IsTilting() && !car->isMoving()) car->Collide(movementDirection_);
}

void MovableController::PlayHitFeedback(bool obstacle) {
  if (obstacle) {
    GameAudioController::PlayObstacleHitAudio();
    return;
  }
  if (hitParticle) {
    // The particle sits at the end of the car that hit.
    Transform& at = hitParticle->transform();
    Vec3 local = at.localPosition();
    local.z = isMovingBackwards_ ? -std::abs(local.z) : std::abs(local.z);
    at.SetLocalPosition(local);
    hitParticle->Play();
  }
  GameAudioController::PlayHornShortAudio();
}

void MovableController::SnapOntoGrid(Vec3 contact, const GameObject* other) {
  // By the time a contact is reported the car is already some way into what it hit (two
  // cars meeting head-on, each a step into the other). Along its move it goes back to the
  // last lattice point on its own side of the contact, and both cars of a head-on meeting
  // use the same point, so they never share a cell; a kerb beyond the lot's edge line
  // leaves it on the lot's last cell.
  const Vec3 at = Position();
  const Vec3 half = glm::abs(offset_);  // the offset runs from a corner to the centre
  float ax = RoundHalfToEven(at.x - offset_.x);
  float az = RoundHalfToEven(at.z - offset_.z);
  // Something the car overlapped when it set off can lie beside its own centre; going
  // back to its own side of that would run it against the swipe onto the cell behind,
  // which another car may hold. It stays on the cell it set off from instead.
  // A car that is itself on the move stands off the lattice (driving across, or turning
  // onto its road), and where it touches may lie beside this car rather than ahead:
  // stepping back to that point's side could land a whole cell back, on a car parked
  // behind. Against a moving car the car stops at the lattice point it last passed.
  const auto* hit = other ? other->GetComponent<MovableController>() : nullptr;
  const bool moving = hit && (hit->IsFinishing() || hit->isMoving());
  if (movementDirection_.x != 0.0f) {
    ax = NotBehindStart(moving ? AnchorPassed(at.x, offset_.x, movementDirection_.x)
                               : AnchorOnOwnSide(at.x, offset_.x, half.x, contact.x),
                        movementDirection_.x);
  }
  if (movementDirection_.z != 0.0f) {
    az = NotBehindStart(moving ? AnchorPassed(at.z, offset_.z, movementDirection_.z)
                               : AnchorOnOwnSide(at.z, offset_.z, half.z, contact.z),
                        movementDirection_.z);
  }
  if (const Level* level = LevelController::CurrentLevel()) {
    ax = AnchorInLot(ax, offset_.x, half.x, static_cast<float>(level->Size().x));
    az = AnchorInLot(az, offset_.z, half.z, static_cast<float>(level->Size().y));
  }
  SetPosition({offset_.x + ax, offset_.y, offset_.z + az});
}

float MovableController::NotBehindStart(float anchor, float direction) const {
  if (!moveStartAnchor_) return anchor;
  return direction > 0.0f ? std::max(anchor, *moveStartAnchor_)
                          : std::min(anchor, *moveStartAnchor_);
}

bool MovableController::IsBehind(const ::unpark::Collision& collision) const {
  return glm::dot(collision.point - Position(), movementDirection_) < 0.0f;
}

Routine MovableController::CollisionMovement() {
  Debug::Log("enter");
  const Vec3 home = Position();
  const Vec3 out = home + movementDirection_ * kBounceDistance;
  co_await MoveLinear(home, out, kBouncePhaseSeconds);
  co_await MoveLinear(Position(), home, kBouncePhaseSeconds);
  SetPosition(home);
  isCollisionMovement_ = false;
}

Routine MovableController::MoveLinear(Vec3 from, Vec3 to, float duration) {
  // The last frame runs a little past the end; the caller puts the car where it belongs.
  float elapsed = 0.0f;
  while (elapsed < duration) {
    elapsed += scene().time().deltaTime();
    SetPosition(from + (to - from) * (elapsed / duration));
    co_await next_frame();
  }
}

// ---- Being hit ----

void MovableController::Collide(Vec3 direction) {
  isTilting_ = true;
  EmojiParticles_System();
  // Yaws are compared exactly: a car that is not on a quarter turn leans both ways.
  const float yaw = Euler().y;
  const float kx = (yaw == 0.0f || yaw == 180.0f) ? 1.0f : -1.0f;
  const float kz = (yaw == 90.0f || yaw == 270.0f) ? 1.0f : -1.0f;
  StartRoutine(Collision(direction.z * kx, direction.x * kz));
}

Routine MovableController::Collision(float xRotation, float zRotation) {
  // With reduced motion what was hit does not shake.
  if (!collidablePart || GameSettingsPrefs::Get<bool>(GameSettingsPrefs::REDUCED_MOTION_KEY)) {
    isTilting_ = false;
    co_return;
  }
  const Vec3 saved = collidablePart->localEulerAngles();
  Vec3 from = saved;
  const std::vector<CollisionData> steps = GameController::GameConfigurations().CollisionData();
  for (const CollisionData& step : steps) {
    const Vec3 lean = Rotate(YawRotation(Euler().y), Vec3{xRotation, 0.0f, zRotation});
    const Vec3 target = lean * step.Offset() + axis::kUp;
    Vec3 written = from;
    float elapsed = 0.0f;
    while (elapsed < step.Duration()) {
      elapsed += scene().time().deltaTime();
      written = from + (target - from) * Evaluate(step.EaseFunction(), elapsed / step.Duration());
      collidablePart->SetLocalEulerAngles(written);
      co_await next_frame();
    }
    // Read back angles wrap into [0, 360); the next step goes on from the written value.
    from = written;
  }
  collidablePart->SetLocalEulerAngles(saved);
  isTilting_ = false;
}

// ---- Play state ----

void MovableController::SetInteractable(bool interactable) {
  if (interactable == isInteractable_) return;
  isInteractable_ = interactable;
  StartRoutine(ChangeTint());
}

void MovableController::Disable() {
  isMoving_ = false;
  isFinishing_ = false;
  isCollisionMovement_ = false;
  isTilting_ = false;
  if (isCheck_AnimationComplete) MoveOnWayPoints(ProcessTransform, ProcessIndex);
}

// ---- Leaving the lot ----

void MovableController::OnTriggerEnter(Collider& other) {
  // Only a car driving freely leaves: a bouncing, parked or already leaving one does not.
  if (!isMoving_ || isFinishing_ || isCollisionMovement_) return;
  isFinishing_ = true;
  road_ = &other.transform();
  StartRoutine(MoveToFinish(LevelController::GetFinishPosition(road_)));
  GameAudioController::PlayDrivingAwayAudio();
}

Routine MovableController::MoveToFinish(Vec3 finishPosition) {
  finishSnap_.finishPosition = finishPosition;
  finishSnap_.Save(FinishStage::WAITING, Position(), Euler());
  co_await MoveToFinish(finishSnap_);
}

Routine MovableController::MoveToFinish(FinishSnap snap) {
  ExhaustParticle_Index = GameController::Particle_Pref_Id();
  const int stage = static_cast<int>(snap.stage);
  // A damaged save may hold any number; such a car is simply counted as gone.
  if (stage >= static_cast<int>(FinishStage::WAITING) &&
      stage <= static_cast<int>(FinishStage::FINISHING)) {
    if (stage <= static_cast<int>(FinishStage::WAITING)) co_await IsOtherFinishingMovableClose();
    if (stage <= static_cast<int>(FinishStage::MOVING_IN_PARKING)) {
      ShowExhaustTrail(ExhaustParticle_Index);
      const Vec3 edge = EdgeTarget();
      finishSnap_.Save(FinishStage::MOVING_IN_PARKING, Position(), Euler());
      co_await MoveToTarget(edge, false);
    }
    if (stage <= static_cast<int>(FinishStage::ROTATING)) {
      finishSnap_.Save(FinishStage::ROTATING, Position(), Euler());
      if (isMovingBackwards_) {
        co_await BeckwardsCircle();
      } else {
        co_await MoveInCircle();
      }
    }
    finishSnap_.Save(FinishStage::FINISHING, Position(), Euler());
    co_await MoveToTarget(finishSnap_.finishPosition, true);
  }
  LevelController::MovableFinished(this);
  isFinishing_ = false;
}

Vec3 MovableController::EdgeTarget() const {
  const Level* level = LevelController::CurrentLevel();
  if (!level) {
    Debug::LogError("A car left the lot with no current level; it turns where it is");
    return Position();
  }
  const float w = static_cast<float>(level->Size().x);
  const float h = static_cast<float>(level->Size().y);
  // A reversing car swings its rear round, so it needs room beyond the edge line.
  const float beyond = isMovingBackwards_ ? kReversingOvershoot : 0.0f;
  const Vec3 at = Position();
  if (SameDirection(movementDirection_, axis::kForward)) return {at.x, 0.0f, h + beyond};
  if (SameDirection(movementDirection_, axis::kBack)) return {at.x, 0.0f, -beyond};
  if (SameDirection(movementDirection_, axis::kRight)) return {w + beyond, 0.0f, at.z};
  return {-beyond, 0.0f, at.z};
}

Routine MovableController::IsOtherFinishingMovableClose() {
  while (LevelController::IsOtherFinishingMovableClose(*this)) {
    isWaitingForOtherCarToPass_ = true;
    Nudge();
    GameAudioController::PlayHornShortAudio();
    co_await wait_seconds(kWaitCheckSeconds);
  }
  isWaitingForOtherCarToPass_ = false;
}

void MovableController::Nudge() {
  if (!collidablePart) return;
  Transform& part = *collidablePart;
  const Vec3 rest = part.localPosition();
  const float toward = isMovingBackwards_ ? -1.0f : 1.0f;
  TweenManager& tweens = scene().tweens();
  tweens.LocalMove(part, rest + Vec3{0.0f, 0.0f, kNudgeDistance * toward}, kNudgePhaseSeconds)
      .SetEase(Ease::QuadOut)
      .OnComplete([&part, rest] {
        part.gameObject()
            .scene()
            .tweens()
            .LocalMove(part, rest, kNudgePhaseSeconds)
            .SetEase(Ease::SineInOut);
      });
}

Routine MovableController::MoveToTarget(Vec3 target, bool final) {
  co_await next_frame();
  while (true) {
    const Vec3 at = Position();
    const Vec3 to_target = target - at;
    const float distance = glm::length(to_target);
    const float step = speed_ * scene().time().deltaTime();
    SetPosition(distance <= step || distance == 0.0f ? target : at + to_target * (step / distance));
    // A car with no body renderer has nothing to watch and counts as out of view.
    if (final && !(movableRenderer && movableRenderer->isVisible())) {
      GameAudioController::PlayFinishAudio();
      co_return;
    }
    if (glm::distance(Position(), target) <= kArrivedDistance) co_return;
    co_await next_frame();
  }
}

float MovableController::TurnSpeed() const {
  // A swipe on a leaving car restarts its speed from 0; a turn begun just then would
  // last forever (and the reversing turn would have no radius).
  return std::max(speed_, kMinTurnSpeed);
}

Routine MovableController::MoveInCircle() {
  const float yaw0 = Euler().y;
  const float duration = kForwardTurnArc / TurnSpeed();
  const float rate = 90.0f / duration;
  const float a = glm::radians(yaw0);
  const Vec3 centre = Position() + kForwardTurnRadius * Vec3{std::cos(a), 0.0f, -std::sin(a)};
  const auto place = [this, centre](float yaw) {
    const float y = glm::radians(yaw);
    SetPosition(centre + kForwardTurnRadius * Vec3{-std::cos(y), 0.0f, std::sin(y)});
    SetEuler({0.0f, yaw, 0.0f});
  };
  co_await next_frame();
  float elapsed = 0.0f;
  while (true) {
    elapsed += scene().time().deltaTime();
    if (elapsed >= duration) break;
    place(yaw0 + elapsed * rate);
    co_await next_frame();
  }
  place(yaw0 + 90.0f);
  isCheck_AnimationComplete = true;
}

Routine MovableController::BeckwardsCircle() {
  // Each arc is as long as the braking distance from the starting speed, so it spans π/4.
  const float v = TurnSpeed();
  const float arcSeconds = v / kTurnBraking;
  const float arcLength = v * v / (2.0f * kTurnBraking);
  const float r = 4.0f * arcLength / glm::pi<float>();
  const float a0 = glm::radians(Euler().y);
  const Vec3 c1 = Position() + r * Vec3{std::cos(a0), 0.0f, -std::sin(a0)};
  const auto placeFirst = [this, c1, r](float phi) {
    SetPosition(c1 + r * Vec3{-std::cos(phi), 0.0f, std::sin(phi)});
    SetEuler({0.0f, glm::degrees(phi), 0.0f});
  };
  co_await next_frame();
  float t = 0.0f;
  while (true) {
    t += scene().time().deltaTime();
    if (t >= arcSeconds) break;
    const float s = speed_ * t - kTurnBraking / 2.0f * t * t;
    placeFirst(a0 - s / r);
    co_await next_frame();
  }
  const float a1 = a0 - arcLength / r;
  placeFirst(a1);
  const Vec3 c2 = Position() - r * Vec3{std::cos(a1), 0.0f, -std::sin(a1)};
  const auto placeSecond = [this, c2, r](float phi) {
    SetPosition(c2 + r * Vec3{std::cos(phi), 0.0f, -std::sin(phi)});
    SetEuler({0.0f, glm::degrees(phi), 0.0f});
  };
  t = 0.0f;
  while (true) {
    co_await next_frame();
    t += scene().time().deltaTime();
    if (t >= arcSeconds) break;
    placeSecond(a1 - kTurnBraking / 2.0f * t * t / r);
  }
  placeSecond(a1 - arcLength / r);
  isCheck_AnimationComplete = true;
}

Routine MovableController::DelayCall() {
  co_await wait_seconds(kRouteEntryMemorySeconds);
  isTriggerWithProcess = false;
}

// ---- The waypoint route ----

void MovableController::MoveOnWayPoints(Transform* point, int index) {
  if (!point) return;
  DriveOnWayPoint(point->position(), [this, index] {
    currentIndex = index;
    MoveOnWayPoints(currentIndex);
  });
}

void MovableController::MoveOnWayPoints(int index) {
  const EnvironmentController* field = LevelController::Environment();
  if (!field || index < 0 || index >= static_cast<int>(field->CubeDistance.size())) return;
  const Transform* marker = field->CubeDistance[static_cast<std::size_t>(index)];
  if (!marker) {
    Debug::LogError("A waypoint of the road route is missing; the car stops there");
    return;
  }
  DriveOnWayPoint(marker->position(), [this] {
    currentIndex += 1;
    MoveOnWayPoints(currentIndex);
  });
}

void MovableController::DriveOnWayPoint(Vec3 to, std::function<void()> arrived) {
  // One route at a time: a car put away while it drove one is sent on it afresh.
  route_.Kill();
  transform().LookAt(to);
  const float duration = glm::distance(Position(), to) / kWayPointSpeed;
  route_ = scene()
               .tweens()
               .Move(transform(), to, duration)
               .SetEase(Ease::Linear)
               .OnComplete(std::move(arrived));
}

// ---- Looks ----

void MovableController::SetBodyColor(Color color) {
  bodyColor = color;
  propertyBlock_.SetColor(kSwappableColor, color);
  ApplyPropertyBlock();
}

void MovableController::ShowFullColour() {
  propertyBlock_.SetFloat(kGrayscaleIntensity, 0.0f);
  ApplyPropertyBlock();
}

void MovableController::ApplyPropertyBlock() {
  if (movableRenderer) movableRenderer->SetPropertyBlock(propertyBlock_);
}

Routine MovableController::Shine() {
  propertyBlock_.SetColor(kSwappableColor, bodyColor);
  co_await AlbedoPhase(kShineLow, kShineHigh, Ease::SineOut);
  co_await AlbedoPhase(kShineHigh, kShineLow, Ease::SineIn);
  propertyBlock_.SetColor(kAlbedo, kShineLow);
  ApplyPropertyBlock();
}

Routine MovableController::AlbedoPhase(Color from, Color to, Ease ease) {
  float elapsed = 0.0f;
  while (elapsed < kShinePhaseSeconds) {
    elapsed += scene().time().deltaTime();
    propertyBlock_.SetColor(kAlbedo, Lerp(from, to, Evaluate(ease, elapsed / kShinePhaseSeconds)));
    ApplyPropertyBlock();
    co_await next_frame();
  }
}

Routine MovableController::ChangeTint() {
  // The flag is read every frame: a car switched back mid-fade turns the fade around.
  float elapsed = 0.0f;
  while (elapsed < kTintSeconds) {
    elapsed += scene().time().deltaTime();
    const float f = elapsed / kTintSeconds;
    propertyBlock_.SetFloat(kGrayscaleIntensity, isInteractable_ ? 1.0f - f : f);
    ApplyPropertyBlock();
    co_await next_frame();
  }
}

void MovableController::EmojiParticles_System() {
  if (EmojiParticles.empty()) return;
  const int index = Random::Range(0, static_cast<int>(EmojiParticles.size()));
  if (ParticleSystem* emoji = EmojiParticles[static_cast<std::size_t>(index)]) emoji->Play();
}

void MovableController::ShowExhaustTrail(int index) {
  if (index < 0 || index >= kTrailChoices) return;
  if (index >= static_cast<int>(exhaustParticle.size())) return;
  ParticleSystem* trail = exhaustParticle[static_cast<std::size_t>(index)];
  if (!trail) return;
  trail->gameObject().SetActive(true);
  trail->Play();
}

// ---- Transform ----

Vec3 MovableController::Position() const {
  return transform().position();
}
void MovableController::SetPosition(Vec3 position) {
  transform().SetPosition(position);
}
Vec3 MovableController::Euler() const {
  return transform().eulerAngles();
}
void MovableController::SetEuler(Vec3 euler) {
  transform().SetEulerAngles(euler);
}
Quaternion MovableController::Rotation() const {
  return transform().rotation();
}
void MovableController::SetRotation(Quaternion rotation) {
  transform().SetRotation(rotation);
}

Vec3 MovableController::ForwardPosition() const {
  return Position() + transform().forward() * (static_cast<float>(Footprint().y) / 2.0f);
}

Vec3 MovableController::BackPosition() const {
  return Position() - transform().forward() * (static_cast<float>(Footprint().y) / 2.0f);
}

// ---- Lifecycle ----

void MovableController::Awake() {
  propertyBlock_ = MaterialPropertyBlock{};
  isInteractable_ = true;
}

void MovableController::Start() {
  rb = gameObject().GetComponent<Rigidbody>();
  isCollisionMovement_ = false;
  isTilting_ = false;
  isWaitingForOtherCarToPass_ = false;
  StartRoutine(DelayCall());
}

void MovableController::RemapReferences(const CloneMap& map) {
  map.Remap(movableRenderer);
  map.Remap(collidablePart);
  map.Remap(hitParticle);
  for (ParticleSystem*& trail : exhaustParticle) map.Remap(trail);
  for (ParticleSystem*& emoji : EmojiParticles) map.Remap(emoji);
  map.Remap(rb);
}

// ---- Scene data ----

const ComponentFields& MovableController::Fields() {
  static const ComponentFields fields{
      field::Number("acceleration", &MovableController::acceleration).Positive().Required(),
      field::Number("maxSpeed", &MovableController::maxSpeed).Positive().Required(),
      field::Reference("movableRenderer", &MovableController::movableRenderer).Required(),
      field::Reference("collidablePart", &MovableController::collidablePart).Required(),
      field::Reference("hitParticle", &MovableController::hitParticle).Required(),
      field::ReferenceList("EmojiParticles", &MovableController::EmojiParticles),
      field::ReferenceList("exhaustParticle", &MovableController::exhaustParticle),
  };
  return fields;
}

}  // namespace unpark
