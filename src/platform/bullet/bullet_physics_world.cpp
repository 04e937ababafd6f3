#include "platform/bullet/bullet_physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/euler.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace unpark {
namespace {

// Flush boxes come out of the narrow phase at distance 0 or a rounding error below it
// (float coordinates on a field a few dozen cells wide carry a few 1e-6 of noise). The
// shallowest real overlap, a car's first step from rest into a neighbour it sits flush
// with, is acceleration × step² — several 1e-3 for any car. Only overlaps deeper than
// this count, so the threshold sits well clear of both.
constexpr btScalar kTouchDepth = 1e-4f;
// The solver holds a resting dynamic body only about 1e-5 deep, right at that threshold,
// so once such a pair touches it stays touching while its boxes still meet at all. Pairs
// without a dynamic body keep the strict test both ways: a car snapped back flush against
// a wall must hit it again on its next move.
constexpr btScalar kKeepTouchingDistance = 1e-4f;
// A box scaled to nothing (objects bounce in from scale 0) keeps this half extent: Bullet
// needs a real box, and a 0.2 mm speck inside its own cell reaches nothing.
constexpr btScalar kMinHalfExtent = 1e-4f;
// Bullet's usual convex margin, shrunk for boxes less than ten margins thick.
constexpr btScalar kBoxMargin = 0.04f;
// A shrinking dynamic box keeps at least this inertia size, so contacts cannot spin it up
// without bound.
constexpr btScalar kMinInertiaHalfExtent = 0.01f;
// A dynamic body needs a positive mass, or Bullet takes it for static.
constexpr btScalar kMinMass = 1e-4f;
// Rays need an end point; this lies beyond any field.
constexpr float kMaxRayLength = 1e5f;
// Every object accepts every group, so layer filtering is the querying side's mask alone.
constexpr int kAllGroups = -1;

btVector3 ToBt(Vec3 v) {
  return {v.x, v.y, v.z};
}
Vec3 ToVec(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
Quaternion ToQuat(const btQuaternion& q) {
  return Quaternion(q.w(), q.x(), q.y(), q.z());
}

// The basis comes from Rotate, so quarter turns give exact matrices and boxes on the grid
// meet exactly flush.
btTransform Pose(Quaternion rotation, Vec3 origin) {
  const glm::mat3 m = ExactRotationMatrix(rotation);  // columns are the axes
  const btMatrix3x3 basis(m[0].x, m[1].x, m[2].x, m[0].y, m[1].y, m[2].y, m[0].z, m[1].z, m[2].z);
  return btTransform(basis, ToBt(origin));
}

Vec3 HalfExtents(Vec3 size, Vec3 scale) {
  return glm::max(glm::abs(size * scale) * 0.5f, Vec3(kMinHalfExtent));
}

int GroupOf(int layer) {
  const LayerMask bits = MaskOf(layer);
  return static_cast<int>(bits != 0 ? bits : MaskOf(0));
}

// A box whose extents change in place, so rescaled objects keep their Bullet object.
class ResizableBox final : public btBoxShape {
 public:
  explicit ResizableBox(const btVector3& half_extents) : btBoxShape(half_extents) {
    Resize(half_extents);
  }
  void Resize(const btVector3& half_extents) {
    btConvexInternalShape::setMargin(std::min(kBoxMargin, half_extents.minAxis() * 0.1f));
    const btScalar margin = getMargin();
    m_implicitShapeDimensions = half_extents - btVector3(margin, margin, margin);
  }
};

enum class BodyKind { kStatic, kKinematic, kDynamic };

struct BodyRecord;

struct ColliderRecord {
  Collider* collider = nullptr;
  const BoxCollider* box = nullptr;
  std::uint64_t id = 0;   // never reused, so a re-enabled collider is a new contact
  std::size_t index = 0;  // position in the world's list
  bool alive = true;      // false once removed; callbacks still in flight check it
  bool dirty = true;      // the body or the trigger flag may have changed
  bool rebuild = false;   // the body's settings changed: make the Bullet object anew
  BodyKind kind = BodyKind::kStatic;
  BodyRecord* body = nullptr;
  bool trigger = false;
  int group = 0;
  Vec3 half{0.0f};
  std::unique_ptr<ResizableBox> shape;
  std::unique_ptr<btRigidBody> object;
  // A dynamic body's collider frame inside the body's object, and the body pose last
  // written to the transform (a different pose there means the game moved it).
  Quaternion rel_rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 rel_offset{0.0f};
  Vec3 written_position{0.0f};
  Quaternion written_rotation{1.0f, 0.0f, 0.0f, 0.0f};
  // What a static or kinematic pose was last read from; unchanged means nothing to do.
  std::uint64_t synced_version = 0;
  Vec3 synced_size{0.0f};
  Vec3 synced_center{0.0f};
};

struct BodyRecord {
  Rigidbody* body = nullptr;
  ColliderRecord* primary = nullptr;  // the collider a dynamic body is simulated through
  Vec3 velocity{0.0f};  // the value while no Bullet body carries it (always, if kinematic)
  Vec3 angular_velocity{0.0f};
  Vec3 force{0.0f};  // gathered until the next step
};

ColliderRecord* RecordOf(const btCollisionObject* object) {
  return object ? static_cast<ColliderRecord*>(object->getUserPointer()) : nullptr;
}

ColliderRecord* RecordOf(const Collider& collider) {
  auto* record = static_cast<ColliderRecord*>(collider.backendHandle);
  return record && record->collider == &collider ? record : nullptr;
}

BodyRecord* RecordOf(const Rigidbody& body) {
  auto* record = static_cast<BodyRecord*>(body.backendHandle);
  return record && record->body == &body ? record : nullptr;
}

// Pairs worth a narrow phase: the usual group test, minus static–static pairs and pairs
// within one body.
class PairFilter final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0) return false;
    if ((p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) return false;
    const ColliderRecord* a = RecordOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    const ColliderRecord* b = RecordOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return true;
    if (!a->body && !b->body) return false;
    return a->body != b->body;
  }
};

class SolidRayCallback final : public btCollisionWorld::ClosestRayResultCallback {
 public:
  using ClosestRayResultCallback::ClosestRayResultCallback;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
    return static_cast<btCollisionObject*>(proxy->m_clientObject)->hasContactResponse();
  }
};

class OverlapCallback final : public btCollisionWorld::ContactResultCallback {
 public:
  OverlapCallback(const btCollisionObject& query, std::vector<Collider*>& found)
      : query_(&query), found_(&found) {}
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    if (point.getDistance() >= -kTouchDepth) return 0;
    const btCollisionObject* other = w0->getCollisionObject();
    if (other == query_) other = w1->getCollisionObject();
    const ColliderRecord* record = RecordOf(other);
    if (record && std::find(found_->begin(), found_->end(), record->collider) == found_->end()) {
      found_->push_back(record->collider);
    }
    return 0;
  }

 private:
  const btCollisionObject* query_;
  std::vector<Collider*>* found_;
};

// A touching pair after a step, the collider with the smaller id first.
struct Contact {
  std::uint64_t first_id = 0;
  std::uint64_t second_id = 0;
  ColliderRecord* first = nullptr;
  ColliderRecord* second = nullptr;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};  // from the second collider toward the first
};

bool operator<(const Contact& a, const Contact& b) {
  return a.first_id != b.first_id ? a.first_id < b.first_id : a.second_id < b.second_id;
}

bool SamePair(const Contact& a, const Contact& b) {
  return a.first_id == b.first_id && a.second_id == b.second_id;
}

// Bullet fills a pool of 4096 contact manifolds (3.5 MB) up front by default. A lot's
// touching pairs number in the tens; past the pool Bullet allocates more as it needs them.
btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

}  // namespace

struct BulletPhysicsWorld::Impl {
  Impl();
  ~Impl();

  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Add(Rigidbody& body);
  void Remove(Rigidbody& body);
  void Refresh(Rigidbody& body);
  void RenewContacts(const BodyRecord& body);

  void Sync(Vec3 gravity);
  void Step(Vec3 gravity, float dt);
  bool Raycast(const Ray& ray, float max_distance, LayerMask mask, RaycastHit& hit);
  std::vector<Collider*> OverlapBox(Vec3 center, Vec3 half_extents, Quaternion orientation,
                                    LayerMask mask);

  void MarkAllDirty();
  void MarkBodyColliders(const BodyRecord& body, bool rebuild);
  void Flush();
  void Configure(ColliderRecord& record);
  void Build(ColliderRecord& record);
  void BuildDynamic(ColliderRecord& record);
  void DropObject(ColliderRecord& record);
  void SyncPose(ColliderRecord& record);
  bool SyncDynamicPose(ColliderRecord& record);
  void MeasureFrame(ColliderRecord& record) const;
  void ResizeDynamic(ColliderRecord& record, Vec3 half);
  void ApplyGravity(Vec3 gravity);
  void ApplyForces();
  void ClearManifolds();
  void WriteBack();
  void CollectTouching();
  bool Touches(const Contact& contact, btScalar distance) const;
  void FindEntries();
  void Deliver();
  bool DeliverTo(GameObject& object, const ColliderRecord& self, const ColliderRecord& other,
                 const Collision* collision);
  bool DeliverSide(ColliderRecord& self, ColliderRecord& other, const Contact& contact, bool flip,
                   bool trigger);

  btDefaultCollisionConfiguration configuration{PoolSizes()};
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  PairFilter filter;
  ResizableBox query_shape{btVector3(0.5f, 0.5f, 0.5f)};
  btCollisionObject query_object;

  std::vector<std::unique_ptr<ColliderRecord>> colliders;
  std::vector<std::unique_ptr<BodyRecord>> bodies;
  // Records removed while callbacks run stay readable (as not alive) until the step ends.
  std::vector<std::unique_ptr<ColliderRecord>> removed;
  std::vector<Contact> touching;
  std::vector<Contact> previous;
  std::vector<Contact> entering;
  std::uint64_t next_id = 1;
  bool any_dirty = false;
  bool delivering = false;
  Vec3 applied_gravity{0.0f};
};

BulletPhysicsWorld::Impl::Impl() {
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // Every pose change outside the simulation updates its own bounds (SyncPose).
  world.setForceUpdateAllAabbs(false);
  world.setGravity(ToBt(applied_gravity));
  query_object.setCollisionShape(&query_shape);
}

BulletPhysicsWorld::Impl::~Impl() {
  for (auto& record : colliders) DropObject(*record);
}

// --- membership -------------------------------------------------------------------------

void BulletPhysicsWorld::Impl::Add(Collider& collider) {
  if (RecordOf(collider)) return;
  const auto* box = dynamic_cast<const BoxCollider*>(&collider);
  if (!box) return;
  auto record = std::make_unique<ColliderRecord>();
  record->collider = &collider;
  record->box = box;
  record->id = next_id++;
  record->index = colliders.size();
  collider.backendHandle = record.get();
  colliders.push_back(std::move(record));
  any_dirty = true;
}

void BulletPhysicsWorld::Impl::Remove(Collider& collider) {
  ColliderRecord* record = RecordOf(collider);
  if (!record) return;
  DropObject(*record);
  record->alive = false;
  collider.backendHandle = nullptr;
  const std::uint64_t id = record->id;
  std::erase_if(previous, [id](const Contact& c) { return c.first_id == id || c.second_id == id; });
  const std::size_t index = record->index;
  std::unique_ptr<ColliderRecord> owned = std::move(colliders[index]);
  if (index + 1 != colliders.size()) {
    colliders[index] = std::move(colliders.back());
    colliders[index]->index = index;
  }
  colliders.pop_back();
  if (delivering) removed.push_back(std::move(owned));
}

void BulletPhysicsWorld::Impl::Add(Rigidbody& body) {
  if (RecordOf(body)) return;
  auto record = std::make_unique<BodyRecord>();
  record->body = &body;
  record->velocity = body.velocity();  // not registered yet: the component's own value
  record->angular_velocity = body.angularVelocity();
  body.backendHandle = record.get();
  bodies.push_back(std::move(record));
  MarkAllDirty();
}

void BulletPhysicsWorld::Impl::RenewContacts(const BodyRecord& body) {
  // Forgotten pairs that still touch after the next step count as entering.
  std::erase_if(previous, [&body](const Contact& c) {
    if (c.first->trigger || c.second->trigger) return false;
    return c.first->body == &body || c.second->body == &body;
  });
}

void BulletPhysicsWorld::Impl::Remove(Rigidbody& body) {
  BodyRecord* record = RecordOf(body);
  if (!record) return;
  for (auto& collider : colliders) {
    if (collider->body != record) continue;
    DropObject(*collider);
    collider->body = nullptr;
    collider->dirty = true;
  }
  any_dirty = true;
  body.backendHandle = nullptr;
  std::erase_if(bodies, [record](const auto& b) { return b.get() == record; });
}

void BulletPhysicsWorld::Impl::Refresh(Rigidbody& body) {
  if (BodyRecord* record = RecordOf(body)) MarkBodyColliders(*record, true);
}

void BulletPhysicsWorld::Impl::MarkAllDirty() {
  for (auto& record : colliders) record->dirty = true;
  any_dirty = true;
}

void BulletPhysicsWorld::Impl::MarkBodyColliders(const BodyRecord& body, bool rebuild) {
  for (auto& record : colliders) {
    if (record->body != &body) continue;
    record->dirty = true;
    record->rebuild = record->rebuild || rebuild;
    any_dirty = true;
  }
}

// --- building Bullet objects ------------------------------------------------------------

void BulletPhysicsWorld::Impl::Flush() {
  // Configuring one collider can free a body's simulation slot for another, so repeat
  // until nothing changes.
  while (any_dirty) {
    any_dirty = false;
    for (std::size_t i = 0; i < colliders.size(); ++i) {
      if (colliders[i]->dirty) Configure(*colliders[i]);
    }
  }
}

void BulletPhysicsWorld::Impl::Configure(ColliderRecord& record) {
  record.dirty = false;
  Rigidbody* rigidbody = record.collider->attachedRigidbody();
  BodyRecord* body = rigidbody ? RecordOf(*rigidbody) : nullptr;
  const bool trigger = record.collider->isTrigger();
  BodyKind kind = BodyKind::kStatic;
  if (body) {
    const bool slot_free = !body->primary || body->primary == &record;
    kind = !rigidbody->isKinematic() && !trigger && slot_free ? BodyKind::kDynamic
                                                              : BodyKind::kKinematic;
  }
  if (record.object && !record.rebuild && kind == record.kind && body == record.body &&
      trigger == record.trigger) {
    return;
  }
  record.rebuild = false;
  DropObject(record);
  record.kind = kind;
  record.body = body;
  record.trigger = trigger;
  Build(record);
}

void BulletPhysicsWorld::Impl::Build(ColliderRecord& record) {
  const Transform& transform = record.collider->transform();
  record.synced_version = 0;
  record.half = HalfExtents(record.box->size(), transform.lossyScale());
  record.group = GroupOf(record.collider->gameObject().layer());
  if (record.shape) {
    record.shape->Resize(ToBt(record.half));
  } else {
    record.shape = std::make_unique<ResizableBox>(ToBt(record.half));
  }
  if (record.kind == BodyKind::kDynamic) {
    BuildDynamic(record);
  } else {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, record.shape.get());
    info.m_startWorldTransform =
        Pose(transform.rotation(), transform.TransformPoint(record.box->center()));
    record.object = std::make_unique<btRigidBody>(info);
  }
  btRigidBody& object = *record.object;
  object.setUserPointer(&record);
  int flags = object.getCollisionFlags();
  if (record.kind == BodyKind::kKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (record.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object.setCollisionFlags(flags);
  // Before joining: the world puts static-flagged bodies to sleep unless this is set.
  if (record.kind == BodyKind::kKinematic) object.setActivationState(DISABLE_DEACTIVATION);
  world.addRigidBody(&object, record.group, kAllGroups);
  if (record.kind == BodyKind::kDynamic && !record.body->body->useGravity()) {
    object.setGravity(btVector3(0, 0, 0));
  }
}

// The inertia of a solid box.
static btVector3 DynamicInertia(btScalar mass, Vec3 half) {
  const Vec3 size = glm::max(half, Vec3(kMinInertiaHalfExtent)) * 2.0f;
  const Vec3 squared = size * size;
  return ToBt(mass / 12.0f *
              Vec3(squared.y + squared.z, squared.x + squared.z, squared.x + squared.y));
}

void BulletPhysicsWorld::Impl::BuildDynamic(ColliderRecord& record) {
  BodyRecord& body = *record.body;
  const Rigidbody& settings = *body.body;
  const btScalar mass = std::max(settings.mass(), kMinMass);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, record.shape.get(),
                                                DynamicInertia(mass, record.half));
  MeasureFrame(record);
  const Transform& owner = settings.transform();
  info.m_startWorldTransform = Pose(owner.rotation() * record.rel_rotation,
                                    owner.position() + owner.rotation() * record.rel_offset);
  info.m_linearDamping = std::clamp(settings.drag(), 0.0f, 1.0f);
  record.object = std::make_unique<btRigidBody>(info);
  btRigidBody& object = *record.object;
  if (!settings.useGravity()) object.setFlags(object.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  // Fast coins would otherwise pass through a thin floor in one step.
  const btScalar min_half = record.shape->getHalfExtentsWithMargin().minAxis();
  object.setCcdMotionThreshold(min_half);
  object.setCcdSweptSphereRadius(min_half * 0.5f);
  object.setLinearVelocity(ToBt(body.velocity));
  object.setAngularVelocity(ToBt(body.angular_velocity));
  record.written_position = owner.position();
  record.written_rotation = owner.rotation();
  body.primary = &record;
}

void BulletPhysicsWorld::Impl::DropObject(ColliderRecord& record) {
  if (!record.object) return;
  BodyRecord* body = record.body;
  if (body && body->primary == &record) {
    body->velocity = ToVec(record.object->getLinearVelocity());
    body->angular_velocity = ToVec(record.object->getAngularVelocity());
    body->primary = nullptr;
    MarkBodyColliders(*body, false);  // another solid collider may take over
  }
  world.removeRigidBody(record.object.get());
  record.object.reset();
}

// --- poses ------------------------------------------------------------------------------

void BulletPhysicsWorld::Impl::Sync(Vec3 gravity) {
  ApplyGravity(gravity);
  Flush();
  for (auto& record : colliders) SyncPose(*record);
}

void BulletPhysicsWorld::Impl::SyncPose(ColliderRecord& record) {
  if (!record.object) return;
  btRigidBody& object = *record.object;
  bool moved = false;
  if (record.kind == BodyKind::kDynamic) {
    moved = SyncDynamicPose(record);
  } else if (const Transform& transform = record.collider->transform();
             transform.worldVersion() != record.synced_version ||
             record.box->size() != record.synced_size ||
             record.box->center() != record.synced_center) {
    record.synced_version = transform.worldVersion();
    record.synced_size = record.box->size();
    record.synced_center = record.box->center();
    const Vec3 half = HalfExtents(record.box->size(), transform.lossyScale());
    if (half != record.half) {
      record.half = half;
      record.shape->Resize(ToBt(half));
      moved = true;
    }
    const btTransform pose =
        Pose(transform.rotation(), transform.TransformPoint(record.box->center()));
    if (!(pose == object.getWorldTransform())) {
      object.setWorldTransform(pose);
      object.setInterpolationWorldTransform(pose);
      moved = true;
    }
  }
  const int group = GroupOf(record.collider->gameObject().layer());
  if (group != record.group) {
    record.group = group;
    object.getBroadphaseHandle()->m_collisionFilterGroup = group;
  }
  if (moved) world.updateSingleAabb(&object);
}

void BulletPhysicsWorld::Impl::MeasureFrame(ColliderRecord& record) const {
  const Transform& own = record.collider->transform();
  const Transform& owner = record.body->body->transform();
  if (&own == &owner) {
    // Kept exact, so the pose written back equals the pose simulated.
    record.rel_rotation = Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
    record.rel_offset = record.box->center() * own.lossyScale();
    return;
  }
  const Quaternion to_owner = glm::inverse(owner.rotation());
  record.rel_rotation = to_owner * own.rotation();
  record.rel_offset = to_owner * (own.TransformPoint(record.box->center()) - owner.position());
}

void BulletPhysicsWorld::Impl::ResizeDynamic(ColliderRecord& record, Vec3 half) {
  record.half = half;
  record.shape->Resize(ToBt(half));
  btRigidBody& object = *record.object;
  const btScalar mass = object.getMass();
  object.setMassProps(mass, DynamicInertia(mass, half));
  object.updateInertiaTensor();
  const btScalar min_half = record.shape->getHalfExtentsWithMargin().minAxis();
  object.setCcdMotionThreshold(min_half);
  object.setCcdSweptSphereRadius(min_half * 0.5f);
}

// Returns whether the Bullet body's bounds changed.
bool BulletPhysicsWorld::Impl::SyncDynamicPose(ColliderRecord& record) {
  bool moved = false;
  const Vec3 half = HalfExtents(record.box->size(), record.collider->transform().lossyScale());
  if (half != record.half) {
    ResizeDynamic(record, half);
    moved = true;
  }
  const Quaternion old_rotation = record.rel_rotation;
  const Vec3 old_offset = record.rel_offset;
  MeasureFrame(record);
  const Transform& owner = record.body->body->transform();
  const bool teleported =
      owner.position() != record.written_position || owner.rotation() != record.written_rotation;
  if (teleported || record.rel_rotation != old_rotation || record.rel_offset != old_offset) {
    const btTransform pose = Pose(owner.rotation() * record.rel_rotation,
                                  owner.position() + owner.rotation() * record.rel_offset);
    record.object->setWorldTransform(pose);
    record.object->setInterpolationWorldTransform(pose);
    record.object->activate(true);
    record.written_position = owner.position();
    record.written_rotation = owner.rotation();
    moved = true;
  }
  return moved;
}

void BulletPhysicsWorld::Impl::WriteBack() {
  for (auto& record : colliders) {
    if (record->kind != BodyKind::kDynamic || !record->object->isActive()) continue;
    const btTransform& pose = record->object->getWorldTransform();
    const Quaternion rotation = ToQuat(pose.getRotation()) * glm::inverse(record->rel_rotation);
    Transform& owner = record->body->body->transform();
    owner.SetRotation(rotation);
    owner.SetPosition(ToVec(pose.getOrigin()) - rotation * record->rel_offset);
    record->written_position = owner.position();
    record->written_rotation = owner.rotation();
  }
}

// --- the step ---------------------------------------------------------------------------

void BulletPhysicsWorld::Impl::ApplyGravity(Vec3 gravity) {
  if (gravity == applied_gravity) return;
  applied_gravity = gravity;
  world.setGravity(ToBt(gravity));
  for (auto& body : bodies) {
    if (body->primary && body->body->useGravity()) {
      body->primary->object->setGravity(ToBt(gravity));
    }
  }
}

void BulletPhysicsWorld::Impl::ApplyForces() {
  for (auto& body : bodies) {
    if (body->primary && body->force != Vec3(0.0f)) {
      body->primary->object->activate(true);
      body->primary->object->applyCentralForce(ToBt(body->force));
    }
    body->force = Vec3(0.0f);
  }
}

// Kinematic bodies teleport every step, and stale deep points would report an exit one
// step late. Every shape is a box, and the box–box test rebuilds its whole manifold each
// step, so clearing costs only the solver's warm start. Pairs where both sides sleep are
// not tested again, so they keep their points and stay touching.
void BulletPhysicsWorld::Impl::ClearManifolds() {
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    if (!manifold->getBody0()->isActive() && !manifold->getBody1()->isActive()) continue;
    manifold->clearManifold();
  }
}

void BulletPhysicsWorld::Impl::Step(Vec3 gravity, float dt) {
  removed.clear();
  Sync(gravity);
  ApplyForces();
  ClearManifolds();
  world.stepSimulation(dt, 0);
  WriteBack();
  CollectTouching();
  FindEntries();
  Deliver();
  removed.clear();
}

void BulletPhysicsWorld::Impl::CollectTouching() {
  touching.clear();
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    ColliderRecord* a = RecordOf(manifold->getBody0());
    ColliderRecord* b = RecordOf(manifold->getBody1());
    if (!a || !b) continue;
    const btManifoldPoint* deepest = nullptr;
    for (int j = 0; j < manifold->getNumContacts(); ++j) {
      const btManifoldPoint& point = manifold->getContactPoint(j);
      if (!deepest || point.getDistance() < deepest->getDistance()) deepest = &point;
    }
    if (!deepest) continue;
    // Bullet's normal points from body 1 toward body 0.
    Vec3 normal = ToVec(deepest->m_normalWorldOnB);
    if (a->id > b->id) {
      std::swap(a, b);
      normal = -normal;
    }
    const Vec3 point = ToVec((deepest->m_positionWorldOnA + deepest->m_positionWorldOnB) * 0.5f);
    const Contact contact{a->id, b->id, a, b, point, normal};
    if (Touches(contact, deepest->getDistance())) touching.push_back(contact);
  }
  std::sort(touching.begin(), touching.end());
  touching.erase(std::unique(touching.begin(), touching.end(), SamePair), touching.end());
}

bool BulletPhysicsWorld::Impl::Touches(const Contact& contact, btScalar distance) const {
  if (distance < -kTouchDepth) return true;
  if (distance >= kKeepTouchingDistance) return false;
  if (contact.first->kind != BodyKind::kDynamic && contact.second->kind != BodyKind::kDynamic) {
    return false;
  }
  return std::binary_search(previous.begin(), previous.end(), contact);
}

void BulletPhysicsWorld::Impl::FindEntries() {
  entering.clear();
  auto before = previous.begin();
  for (const Contact& contact : touching) {
    while (before != previous.end() && *before < contact) ++before;
    if (before == previous.end() || !SamePair(*before, contact)) entering.push_back(contact);
  }
  previous.swap(touching);
}

// --- callbacks --------------------------------------------------------------------------

void BulletPhysicsWorld::Impl::Deliver() {
  delivering = true;
  for (std::size_t i = 0; i < entering.size(); ++i) {
    const Contact& contact = entering[i];
    ColliderRecord& first = *contact.first;
    ColliderRecord& second = *contact.second;
    if (!first.alive || !second.alive) continue;
    const bool trigger = first.trigger || second.trigger;
    if (DeliverSide(first, second, contact, false, trigger)) {
      DeliverSide(second, first, contact, true, trigger);
    }
  }
  delivering = false;
}

// Returns false once either collider has left the world.
bool BulletPhysicsWorld::Impl::DeliverSide(ColliderRecord& self, ColliderRecord& other,
                                           const Contact& contact, bool flip, bool trigger) {
  Collision collision;
  const Collision* sent = nullptr;
  if (!trigger) {
    collision.collider = other.collider;
    collision.gameObject = &other.collider->gameObject();
    collision.rigidbody = other.collider->attachedRigidbody();
    collision.thisCollider = self.collider;
    collision.point = contact.point;
    collision.normal = flip ? -contact.normal : contact.normal;
    sent = &collision;
  }
  GameObject& own = self.collider->gameObject();
  if (!DeliverTo(own, self, other, sent)) return false;
  const Rigidbody* body = self.collider->attachedRigidbody();
  if (body && &body->gameObject() != &own) return DeliverTo(body->gameObject(), self, other, sent);
  return true;
}

// A null collision means a trigger entry.
bool BulletPhysicsWorld::Impl::DeliverTo(GameObject& object, const ColliderRecord& self,
                                         const ColliderRecord& other, const Collision* collision) {
  for (int i = 0; i < object.componentCount(); ++i) {
    if (!self.alive || !other.alive) return false;
    Component* component = object.ComponentAt(i);
    if (!component || !component->isActiveAndEnabled()) continue;
    if (collision) {
      component->OnCollisionEnter(*collision);
    } else {
      component->OnTriggerEnter(*other.collider);
    }
  }
  return self.alive && other.alive;
}

// --- queries ----------------------------------------------------------------------------

bool BulletPhysicsWorld::Impl::Raycast(const Ray& ray, float max_distance, LayerMask mask,
                                       RaycastHit& hit) {
  const float length = std::min(max_distance, kMaxRayLength);
  if (!(length > 0.0f)) return false;
  const btVector3 from = ToBt(ray.origin);
  const btVector3 to = ToBt(ray.GetPoint(length));
  SolidRayCallback callback(from, to);
  callback.m_collisionFilterGroup = kAllGroups;
  callback.m_collisionFilterMask = static_cast<int>(mask);
  world.rayTest(from, to, callback);
  const ColliderRecord* record = RecordOf(callback.m_collisionObject);
  if (!callback.hasHit() || !record) return false;
  hit.collider = record->collider;
  hit.point = ToVec(callback.m_hitPointWorld);
  hit.normal = ToVec(callback.m_hitNormalWorld.normalized());
  hit.distance = callback.m_closestHitFraction * (to - from).length();
  return true;
}

std::vector<Collider*> BulletPhysicsWorld::Impl::OverlapBox(Vec3 center, Vec3 half_extents,
                                                            Quaternion orientation,
                                                            LayerMask mask) {
  std::vector<Collider*> found;
  query_shape.Resize(ToBt(glm::max(glm::abs(half_extents), Vec3(kMinHalfExtent))));
  query_object.setWorldTransform(Pose(glm::normalize(orientation), center));
  OverlapCallback callback(query_object, found);
  callback.m_collisionFilterGroup = kAllGroups;
  callback.m_collisionFilterMask = static_cast<int>(mask);
  world.contactTest(&query_object, callback);
  return found;
}

// --- the interface ----------------------------------------------------------------------

BulletPhysicsWorld::BulletPhysicsWorld() : impl_(std::make_unique<Impl>()) {}

BulletPhysicsWorld::~BulletPhysicsWorld() = default;

void BulletPhysicsWorld::Add(Collider& collider) {
  impl_->Add(collider);
}

void BulletPhysicsWorld::Remove(Collider& collider) {
  impl_->Remove(collider);
}

void BulletPhysicsWorld::Refresh(Collider& collider) {
  if (ColliderRecord* record = RecordOf(collider)) {
    record->dirty = true;
    impl_->any_dirty = true;
  }
}

void BulletPhysicsWorld::Add(Rigidbody& body) {
  impl_->Add(body);
}

void BulletPhysicsWorld::Remove(Rigidbody& body) {
  impl_->Remove(body);
}

void BulletPhysicsWorld::Refresh(Rigidbody& body) {
  impl_->Refresh(body);
}

Vec3 BulletPhysicsWorld::GetVelocity(const Rigidbody& body) const {
  const BodyRecord* record = RecordOf(body);
  if (!record) return Vec3(0.0f);
  if (record->primary) return ToVec(record->primary->object->getLinearVelocity());
  return record->velocity;
}

void BulletPhysicsWorld::SetVelocity(Rigidbody& body, Vec3 velocity) {
  BodyRecord* record = RecordOf(body);
  if (!record) return;
  record->velocity = velocity;
  if (record->primary) {
    record->primary->object->setLinearVelocity(ToBt(velocity));
    record->primary->object->activate(true);
  }
}

Vec3 BulletPhysicsWorld::GetAngularVelocity(const Rigidbody& body) const {
  const BodyRecord* record = RecordOf(body);
  if (!record) return Vec3(0.0f);
  if (record->primary) return ToVec(record->primary->object->getAngularVelocity());
  return record->angular_velocity;
}

void BulletPhysicsWorld::SetAngularVelocity(Rigidbody& body, Vec3 velocity) {
  BodyRecord* record = RecordOf(body);
  if (!record) return;
  record->angular_velocity = velocity;
  if (record->primary) {
    record->primary->object->setAngularVelocity(ToBt(velocity));
    record->primary->object->activate(true);
  }
}

void BulletPhysicsWorld::AddForce(Rigidbody& body, Vec3 force) {
  if (BodyRecord* record = RecordOf(body)) record->force += force;
}

void BulletPhysicsWorld::RenewContacts(Rigidbody& body) {
  if (const BodyRecord* record = RecordOf(body)) impl_->RenewContacts(*record);
}

bool BulletPhysicsWorld::Raycast(const Ray& ray, float max_distance, LayerMask mask,
                                 RaycastHit& hit) {
  SyncTransforms();
  return impl_->Raycast(ray, max_distance, mask, hit);
}

std::vector<Collider*> BulletPhysicsWorld::OverlapBox(Vec3 center, Vec3 half_extents,
                                                      Quaternion orientation, LayerMask mask) {
  SyncTransforms();
  return impl_->OverlapBox(center, half_extents, orientation, mask);
}

void BulletPhysicsWorld::SyncTransforms() {
  impl_->Sync(gravity);
}

void BulletPhysicsWorld::PhysicsStep(Scene& scene) {
  impl_->Step(gravity, scene.time().fixedDeltaTime());
}

}  // namespace unpark
