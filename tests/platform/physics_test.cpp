/*
 * Drives the Bullet-backed physics world through whole scenes and checks which contacts, triggers
 * and query hits come out. The fixture owns a scene with the world added as a service, and its Box
 * helper gives each box a ContactLog that stores what the callbacks deliver. Tests place boxes,
 * let a Mover or a force act while the scene runs, then compare the logs or query the world. A
 * physics step is 0.02 s and a frame 1/60 s, so the distances in the tests follow from speed times
 * run time. Contacts are expected once per entry, on both sides, and not for faces that merely
 * touch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/euler.h"
#include "platform/bullet/bullet_physics_world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace unpark {
namespace {

// Layer numbers, turned into masks with MaskOf for the queries.
constexpr int kCars = 8;
constexpr int kObstacles = 9;

// Writes down every contact and trigger entry its object receives.
class ContactLog : public ComponentOf<ContactLog> {
 public:
  struct Entry {
    // The name is kept as its own string, so CollidedWith does not have to follow the pointers
    // inside the collision.
    std::string other;
    float time = 0.0f;
    Collision collision;
  };
  std::vector<Entry> collisions;
  std::vector<std::string> triggers;

  void OnCollisionEnter(const Collision& collision) override {
    // Stamped with the fixed-step clock, so the time is that of the physics step and not of the
    // drawn frame. The falling-box test compares it with the computed fall time.
    const auto now = static_cast<float>(GameTime::ToSeconds(scene().time().fixedTimeTicks()));
    collisions.push_back({collision.gameObject->name(), now, collision});
  }
  void OnTriggerEnter(Collider& other) override { triggers.push_back(other.gameObject().name()); }
  std::vector<std::string> CollidedWith() const {
    std::vector<std::string> names;
    for (const Entry& entry : collisions) names.push_back(entry.other);
    return names;
  }
};

// Moves its object by writing the position every physics step, as cars drive.
class Mover : public ComponentOf<Mover> {
 public:
  Vec3 velocity{0.0f};
  void FixedUpdate() override {
    // Called once per step with the step's delta: a velocity of 5 moves the object 5 * 0.02 = 0.1.
    // No force is involved, so a body driven this way goes straight through what it meets.
    transform().SetPosition(transform().position() + velocity * scene().time().deltaTime());
  }
};

// A static box gets a collider and no Rigidbody; the other two get a Rigidbody with the kinematic
// flag on or off.
enum class Body { kStatic, kKinematic, kDynamic };

class PhysicsTest : public ::testing::Test {
 protected:
  // The world is registered before the test body creates its first collider.
  PhysicsTest() : world(scene.AddService<PhysicsWorld>(std::make_unique<BulletPhysicsWorld>())) {}

  // Takes the full size, unlike Overlap, which takes half extents. The ContactLog is attached
  // here, before anything runs, so that no early contact is missed.
  GameObject& Box(const std::string& name, Vec3 position, Vec3 size, Body body = Body::kStatic,
                  int layer = 0) {
    GameObject& object = scene.CreateObject(name);
    object.SetLayer(layer);
    object.transform().SetPosition(position);
    object.AddComponent<BoxCollider>().SetSize(size);
    if (body != Body::kStatic)
      object.AddComponent<Rigidbody>().SetKinematic(body == Body::kKinematic);
    log(object);
    return object;
  }
  // Finds the object's log or adds one, so the same call serves to attach it and later to read it.
  // A log first added after a run would be empty.
  static ContactLog& log(GameObject& object) {
    ContactLog* found = object.GetComponent<ContactLog>();
    return found ? *found : object.AddComponent<ContactLog>();
  }
  std::vector<std::string> Overlap(Vec3 center, Vec3 half, LayerMask mask) {
    std::vector<std::string> names;
    for (Collider* c : world.OverlapBox(center, half, Quaternion(1, 0, 0, 0), mask)) {
      names.push_back(c->gameObject().name());
    }
    // Sorted so that expectations do not depend on the order in which the world returns its hits.
    std::sort(names.begin(), names.end());
    return names;
  }
  // An empty string stands for a miss within 100 units, so tests can compare names alone.
  std::string RayDown(Vec3 above, LayerMask mask = kAllLayers) {
    RaycastHit hit;
    if (!world.Raycast(Ray{above, -axis::kUp}, 100.0f, mask, hit)) return "";
    return hit.collider->gameObject().name();
  }

  // Must be declared before world, because members are built in this order and world refers to a
  // service inside the scene.
  Scene scene;
  PhysicsWorld& world;
};

using Names = std::vector<std::string>;

TEST_F(PhysicsTest, KinematicBoxReportsEachEntryOnceOnBothSidesAndIsNeverPushed) {
  GameObject& car = Box("car", {0.0f, 0.0f, 0.0f}, Vec3(1.0f), Body::kKinematic);
  car.AddComponent<Mover>().velocity = {5.0f, 0.0f, 0.0f};  // 0.1 per step
  GameObject& wall = Box("wall", {2.0f, 0.0f, 0.0f}, Vec3(1.0f));
  GameObject& parked = Box("parked", {5.0f, 0.0f, 0.0f}, Vec3(1.0f), Body::kKinematic);
  Mover& driver = *car.GetComponent<Mover>();
  driver.SetEnabled(false);
  scene.RunSeconds(2.5);  // everything stands still long enough to fall asleep
  driver.SetEnabled(true);

  // The car touches the wall from x = 1 to x = 3 and the parked box from x = 4 to x = 6, so ending
  // at 6.5 it has entered and left both. Neither has moved or been woken by the test beforehand.
  scene.RunSeconds(1.3);  // drives 6.5 units: through the wall, then through the parked box

  EXPECT_EQ(log(car).CollidedWith(), (Names{"wall", "parked"}));
  EXPECT_EQ(log(wall).CollidedWith(), Names{"car"});
  EXPECT_EQ(log(parked).CollidedWith(), Names{"car"});
  EXPECT_TRUE(log(car).triggers.empty());

  const Collision& hit = log(car).collisions.front().collision;
  EXPECT_EQ(hit.thisCollider, car.GetComponent<BoxCollider>());
  EXPECT_EQ(hit.collider, wall.GetComponent<BoxCollider>());
  // The wall has a collider but no Rigidbody, so there is no body to report.
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);  // from the wall toward the car
  const Collision& seen_by_parked = log(parked).collisions.front().collision;
  EXPECT_EQ(seen_by_parked.rigidbody, car.GetComponent<Rigidbody>());
  // The same rule from the other side: the normal points from the car toward the parked box, which
  // is +x.
  EXPECT_NEAR(seen_by_parked.normal.x, 1.0f, 1e-4f);

  // Both moved only by what was written: 65 steps of 0.1, and not at all.
  EXPECT_NEAR(car.transform().position().x, 6.5f, 1e-4f);
  EXPECT_EQ(car.transform().position().y, 0.0f);
  EXPECT_EQ(parked.transform().position(), Vec3(5.0f, 0.0f, 0.0f));
}

TEST_F(PhysicsTest, ColliderOnAChildMovesWithItsBodyAndReportsToTheBodyToo) {
  GameObject& car = scene.CreateObject("car");
  car.AddComponent<Rigidbody>().SetKinematic(true);
  car.AddComponent<Mover>().velocity = {5.0f, 0.0f, 0.0f};
  log(car);
  // Created without a Rigidbody of its own; once parented, its collider counts as part of the
  // car's body. The car itself has no collider.
  GameObject& part = Box("part", Vec3(0.0f), Vec3(1.0f));
  part.transform().SetParent(&car.transform(), false);
  part.transform().SetLocalPosition({0.0f, 0.5f, 0.0f});
  // At the height of the raised part, so after 20 steps of 0.1 the part stands exactly inside the
  // wall.
  GameObject& wall = Box("wall", {2.0f, 0.5f, 0.0f}, Vec3(1.0f));

  scene.RunSeconds(0.4);  // 2 units

  EXPECT_EQ(log(part).CollidedWith(), Names{"wall"});
  EXPECT_EQ(log(car).CollidedWith(), Names{"wall"});
  // The wall hears of one contact only, naming the object that holds the collider, while the
  // rigidbody leads to the car. An assertion, since the next line reads the first entry.
  ASSERT_EQ(log(wall).CollidedWith(), Names{"part"});
  EXPECT_EQ(log(wall).collisions.front().collision.rigidbody, car.GetComponent<Rigidbody>());
}

// Stops its mover on contact and steps back flush against what it hit, as a blocked car
// snaps onto the grid.
class SnapBack : public ComponentOf<SnapBack> {
 public:
  Vec3 home{0.0f};
  void OnCollisionEnter(const Collision&) override {
    // Without the stop, the next step would drive the object into the wall again and log a further
    // contact. A Mover on the same object is required.
    gameObject().GetComponent<Mover>()->velocity = Vec3(0.0f);
    transform().SetPosition(home);
  }
};

TEST_F(PhysicsTest, BoxSnappedBackFlushHitsTheWallAgainOnItsNextMove) {
  GameObject& car = Box("car", {0.5f, 0.0f, 0.5f}, Vec3(1.0f), Body::kKinematic);
  Mover& mover = car.AddComponent<Mover>();
  car.AddComponent<SnapBack>().home = car.transform().position();
  // The wall's near face and the car's right face both lie at x = 1, so home is flush contact.
  Box("wall", {1.5f, 0.0f, 0.5f}, Vec3(1.0f));

  for (int move = 1; move <= 3; ++move) {
    mover.velocity = {5.0f, 0.0f, 0.0f};
    // Six frames hold five steps. The first moves the car 0.1 into the wall and snaps it back, the
    // rest find it standing still. If the old contact outlived the snap, the next round would add
    // no entry and the count would fall behind move.
    scene.RunFrames(6);
    EXPECT_EQ(log(car).collisions.size(), static_cast<std::size_t>(move));
    EXPECT_EQ(car.transform().position(), Vec3(0.5f, 0.0f, 0.5f));
  }
}

struct FlushCase {
  const char* name;
  Vec3 lot;  // where the boxes' parent stands
  Vec3 a_position;
  Vec3 a_size;
  // Degrees about the vertical axis, as are those of b.
  float a_yaw;
  Vec3 b_position;
  Vec3 b_size;
  float b_yaw;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes,
// so it has to stay in the namespace of FlushCase.
void PrintTo(const FlushCase& c, std::ostream* os) {
  *os << c.name;
}

class FlushTest : public PhysicsTest, public ::testing::WithParamInterface<FlushCase> {};

TEST_P(FlushTest, BoxesRestingFlushReportNothing) {
  const FlushCase& c = GetParam();
  GameObject& lot = scene.CreateObject("lot");
  lot.transform().SetPosition(c.lot);
  GameObject& a = Box("a", c.a_position, c.a_size, Body::kKinematic);
  GameObject& b = Box("b", c.b_position, c.b_size, Body::kKinematic);
  // One unit from b along z: flush with it where b is a full cell deep, and 0.05 away for the
  // narrow boxes.
  GameObject& wall = Box("wall", c.b_position - Vec3(0.0f, 0.0f, 1.0f), Vec3(1.0f));
  for (GameObject* object : {&a, &b, &wall}) object->transform().SetParent(&lot.transform(), false);
  // Turned before the first step runs, so the unturned poses are never simulated. That matters for
  // the quarter-turned pair, whose 2-unit sides would overlap along z; turned, they meet at z = 7.
  a.transform().SetLocalEulerAngles({0.0f, c.a_yaw, 0.0f});
  b.transform().SetLocalEulerAngles({0.0f, c.b_yaw, 0.0f});

  scene.RunFrames(30);

  EXPECT_TRUE(log(a).collisions.empty());
  EXPECT_TRUE(log(b).collisions.empty());
  EXPECT_TRUE(log(wall).collisions.empty());
}

// The narrow pair leaves a gap from 0.95 to 1.05, while the full cells share the face x = 1. The
// names become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Grid, FlushTest,
    ::testing::Values(FlushCase{"NarrowCarsOnNeighbourCells",
                                Vec3(0.0f),
                                {0.5f, 0, 0.5f},
                                {0.9f, 1, 0.9f},
                                0,
                                {1.5f, 0, 0.5f},
                                {0.9f, 1, 0.9f},
                                0},
                      FlushCase{"FullCellsTouching",
                                Vec3(0.0f),
                                {0.5f, 0, 0.5f},
                                {1, 1, 1},
                                0,
                                {1.5f, 0, 0.5f},
                                {1, 1, 1},
                                0},
                      FlushCase{"QuarterTurnedCars",
                                Vec3(0.0f),
                                {13.0f, 0, 7.5f},
                                {1, 1, 2},
                                90,
                                {13.0f, 0, 6.5f},
                                {1, 1, 2},
                                270},
                      // Rounding here leaves the faces a hair inside each other.
                      FlushCase{"TurnedCellsOnAnOffsetLot",
                                {0.3f, 0, 0.7f},
                                {-3.5f, 0, 0.5f},
                                {1, 1, 1},
                                180,
                                {-4.5f, 0, 0.5f},
                                {1, 1, 1},
                                180}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(PhysicsTest, RenewedContactsOfABodyStillOverlappingReportOnceMore) {
  GameObject& car = Box("car", {0.0f, 0.0f, 0.0f}, Vec3(1.0f), Body::kKinematic);
  Box("parked", {0.5f, 0.0f, 0.0f}, Vec3(1.0f), Body::kKinematic);
  // Reaches 0.4 into the car along x and 0.2 along z, but stays 0.1 clear of the parked box, which
  // therefore logs the car alone.
  Box("wall", {-0.6f, 0.0f, 0.8f}, Vec3(1.0f));
  Box("zone", {-0.5f, 0.0f, 0.0f}, Vec3(1.0f)).GetComponent<BoxCollider>()->SetTrigger(true);
  GameObject& apart = Box("apart", {5.0f, 0.0f, 0.0f}, Vec3(1.0f), Body::kKinematic);
  scene.RunSeconds(0.1);
  EXPECT_EQ(log(car).CollidedWith(), (Names{"parked", "wall"}));
  EXPECT_EQ(log(car).triggers, Names{"zone"});

  scene.RunSeconds(0.5);
  EXPECT_EQ(log(car).collisions.size(), 2u) << "an overlap that goes on is no new contact";
  car.GetComponent<Rigidbody>()->RenewContacts();
  // Renewing a body that overlaps nothing must not invent a contact.
  apart.GetComponent<Rigidbody>()->RenewContacts();
  scene.RunSeconds(0.5);
  // Each solid pair begins once more, on both sides; the trigger entry stands.
  EXPECT_EQ(log(car).CollidedWith(), (Names{"parked", "wall", "parked", "wall"}));
  // The parked box was not renewed itself; it hears again because the car was.
  EXPECT_EQ(log(*scene.Find("parked")).CollidedWith(), (Names{"car", "car"}));
  EXPECT_EQ(log(car).triggers, Names{"zone"});
  EXPECT_TRUE(log(apart).collisions.empty());
}

TEST_F(PhysicsTest, TriggerReportsEachEntryToBothSidesAndNeverBlocks) {
  GameObject& car = Box("car", {0.0f, 0.0f, 0.0f}, Vec3(1.0f), Body::kKinematic);
  Mover& mover = car.AddComponent<Mover>();
  mover.velocity = {5.0f, 0.0f, 0.0f};
  GameObject& road = Box("road", {2.0f, 0.0f, 0.0f}, Vec3(1.0f));
  road.GetComponent<BoxCollider>()->SetTrigger(true);

  // The car is inside the zone between x = 1 and x = 3, so both this run and the one back cross it
  // completely. Leaving is what makes the second entry a new one.
  scene.RunSeconds(0.8);  // through the zone and out at x = 4
  EXPECT_EQ(log(car).triggers, Names{"road"});
  EXPECT_EQ(log(road).triggers, Names{"car"});

  mover.velocity = -mover.velocity;
  scene.RunSeconds(0.8);  // back through it: a new entry
  EXPECT_EQ(log(car).triggers, (Names{"road", "road"}));
  EXPECT_EQ(log(road).triggers, (Names{"car", "car"}));
  EXPECT_TRUE(log(car).collisions.empty());
  EXPECT_TRUE(log(road).collisions.empty());
}

TEST_F(PhysicsTest, DynamicBoxFallsThroughATriggerAndComesToRestOnTheFloor) {
  GameObject& floor = Box("floor", {0.0f, -0.5f, 0.0f}, {10.0f, 1.0f, 10.0f});
  // Spans y = 1.4 to 1.6, below the coin's underside at 2, so the coin starts outside and has to
  // enter it.
  GameObject& zone = Box("zone", {0.0f, 1.5f, 0.0f}, {4.0f, 0.2f, 4.0f});
  zone.GetComponent<BoxCollider>()->SetTrigger(true);
  const float drop = 2.0f;
  // The floor's top is y = 0 and the coin's half height 0.25, so the gap to fall is exactly drop.
  GameObject& coin = Box("coin", {0.0f, drop + 0.25f, 0.0f}, Vec3(0.5f), Body::kDynamic);

  scene.RunSeconds(4.0);  // long enough to fall asleep on the floor

  EXPECT_EQ(log(coin).triggers, Names{"zone"});
  ASSERT_EQ(log(coin).CollidedWith(), Names{"floor"});
  EXPECT_EQ(log(floor).CollidedWith(), Names{"coin"});
  // From drop = g * t * t / 2. The gravity constant is negative, hence the minus sign.
  const float fall_time = std::sqrt(2.0f * drop / -PhysicsWorld::kDefaultGravity);
  EXPECT_GE(log(coin).collisions.front().time, fall_time);
  // Three steps of tolerance, for contact found only at step ends.
  EXPECT_LE(log(coin).collisions.front().time, fall_time + 0.06f);
  EXPECT_NEAR(coin.transform().position().y, 0.25f, 0.02f);
  EXPECT_NEAR(coin.GetComponent<Rigidbody>()->velocity().y, 0.0f, 0.05f);

  // Woken from rest and pressed along the floor, first too weakly to slide, then hard enough:
  // all the while it lies on the floor, so it still landed once.
  ConstantForce& push = coin.AddComponent<ConstantForce>();
  push.force = {1.0f, 0.0f, 0.5f};
  scene.RunSeconds(1.0);
  push.force = {5.0f, 0.0f, 0.0f};
  scene.RunSeconds(1.0);
  // Shows that the second push really made it slide; otherwise the unchanged contact list below
  // would prove little.
  EXPECT_GT(coin.transform().position().x, 1.0f);
  EXPECT_NEAR(coin.transform().position().y, 0.25f, 0.02f);
  EXPECT_EQ(log(coin).CollidedWith(), Names{"floor"});
}

TEST_F(PhysicsTest, QueriesFilterByLayerAndSeeObjectsMovedSinceTheStep) {
  GameObject& car = Box("car", {0.5f, 0.0f, 0.5f}, Vec3(1.0f), Body::kKinematic, kCars);
  Box("rock", {1.5f, 0.0f, 0.5f}, Vec3(1.0f), Body::kStatic, kObstacles);
  GameObject& zone = Box("zone", {0.5f, 2.0f, 0.5f}, Vec3(1.0f), Body::kStatic, kCars);
  zone.GetComponent<BoxCollider>()->SetTrigger(true);
  scene.RunFrames(2);

  EXPECT_EQ(RayDown({0.5f, 5.0f, 0.5f}, MaskOf(kCars)), "car");  // through the trigger
  EXPECT_EQ(RayDown({1.5f, 5.0f, 0.5f}, MaskOf(kCars)), "");
  EXPECT_EQ(RayDown({1.5f, 5.0f, 0.5f}, MaskOf({kCars, kObstacles})), "rock");
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast(Ray{{0.5f, 5.0f, 0.5f}, -axis::kUp}, 10.0f, MaskOf(kCars), hit));
  // The car's top face is at 0.5, and 5 - 0.5 = 4.5. The same ray cut to 4.0 ends above it and
  // misses.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
  EXPECT_FALSE(world.Raycast(Ray{{0.5f, 5.0f, 0.5f}, -axis::kUp}, 4.0f, MaskOf(kCars), hit));

  // Overlaps need real depth: the rock's cell only touches the car flush.
  EXPECT_EQ(Overlap({0.5f, 0.0f, 0.5f}, Vec3(0.45f), MaskOf(kCars)), Names{"car"});
  EXPECT_EQ(Overlap({1.5f, 0.0f, 0.5f}, Vec3(0.5f), kAllLayers), Names{"rock"});
  // The box spans y = 0.1 to 1.9 and reaches 0.4 into both the car and the zone, so overlaps
  // include triggers, which rays pass through. It also reaches the rock, which the mask leaves
  // out.
  EXPECT_EQ(Overlap({0.5f, 1.0f, 0.5f}, Vec3(0.9f), MaskOf(kCars)), (Names{"car", "zone"}));

  car.transform().SetPosition({5.5f, 0.0f, 0.5f});  // no step since
  // Queries have to use the current transforms; a world refreshed only by steps would still find
  // the car at x = 0.5.
  EXPECT_EQ(RayDown({5.5f, 5.0f, 0.5f}, MaskOf(kCars)), "car");
  EXPECT_EQ(Overlap({0.5f, 0.0f, 0.5f}, Vec3(0.45f), MaskOf(kCars)), Names{});
}

TEST_F(PhysicsTest, DisabledColliderOrInactiveObjectTakesNoPart) {
  GameObject& car = Box("car", {0.0f, 0.0f, 0.0f}, Vec3(1.0f), Body::kKinematic);
  car.AddComponent<Mover>().velocity = {5.0f, 0.0f, 0.0f};
  GameObject& switched = Box("switched", {2.0f, 0.0f, 0.0f}, Vec3(1.0f));
  GameObject& hidden = Box("hidden", {4.0f, 0.0f, 0.0f}, Vec3(1.0f));
  switched.GetComponent<BoxCollider>()->SetEnabled(false);
  hidden.SetActive(false);

  scene.RunSeconds(1.2);  // the car drives through both places
  EXPECT_TRUE(log(car).collisions.empty());
  EXPECT_EQ(RayDown({2.0f, 5.0f, 0.0f}), "");
  EXPECT_EQ(Overlap({4.0f, 0.0f, 0.0f}, Vec3(0.4f), kAllLayers), Names{});

  // Back in while the car stands inside: that is an entry.
  car.GetComponent<Mover>()->velocity = Vec3(0.0f);
  // The car now spans x = 1.7 to 2.7 and the switched box 1.5 to 2.5, so the ray at 1.6 below can
  // hit only the box.
  car.transform().SetPosition({2.2f, 0.0f, 0.0f});
  switched.GetComponent<BoxCollider>()->SetEnabled(true);
  EXPECT_EQ(RayDown({1.6f, 5.0f, 0.0f}), "switched");
  scene.RunFrames(3);
  EXPECT_EQ(log(car).CollidedWith(), Names{"switched"});

  // Leaving and coming back makes a new contact.
  switched.SetActive(false);
  // Steps must run while the box is off, so that the old contact ends before it returns.
  scene.RunFrames(3);
  switched.SetActive(true);
  scene.RunFrames(3);
  EXPECT_EQ(log(car).CollidedWith(), (Names{"switched", "switched"}));
}

TEST_F(PhysicsTest, ScaledToNothingABoxReachesNothingUntilItGrows) {
  GameObject& car = Box("car", {0.5f, 0.0f, 0.5f}, Vec3(1.0f), Body::kKinematic);
  car.transform().SetLocalScale(Vec3(0.0f));
  Box("wall", {1.5f, 0.0f, 0.5f}, Vec3(1.0f));
  scene.RunFrames(3);
  // At full size the car covers x = 0 to 1 and this ray would hit it.
  EXPECT_EQ(RayDown({0.8f, 5.0f, 0.5f}), "");

  for (int i = 1; i <= 10; ++i) {  // bounces in, as level objects do
    // The half width grows by 0.05 a frame up to 0.5, where the car's face meets the wall's at x =
    // 1. That is flush, so no contact is expected.
    car.transform().SetLocalScale(Vec3(0.1f * static_cast<float>(i)));
    scene.RunFrames(1);
  }
  EXPECT_EQ(RayDown({0.8f, 5.0f, 0.5f}), "car");
  EXPECT_TRUE(log(car).collisions.empty());
}

// Turns the other object off, or destroys it, from inside its own contact callback.
class Remover : public ComponentOf<Remover> {
 public:
  bool destroy = false;
  int calls = 0;
  void OnCollisionEnter(const Collision& collision) override {
    // Counted before the removal, so the number covers each delivered callback.
    ++calls;
    if (destroy) {
      scene().Destroy(*collision.gameObject);
    } else {
      collision.gameObject->SetActive(false);
    }
  }
};

class RemoveInCallbackTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RemoveInCallbackTest, ACallbackThatRemovesTheOtherSideEndsThatPair) {
  // The car enters both boxes in the same step; each side removes the other.
  GameObject& car = Box("car", {0.0f, 0.0f, 0.0f}, Vec3(1.0f), Body::kKinematic);
  // 10 * 0.02 = 0.2 per step: the car's front goes from 0.5 to 1.1 in three steps and passes the
  // near face of both boxes, z = 1, in the third.
  car.AddComponent<Mover>().velocity = {0.0f, 0.0f, 10.0f};
  GameObject& left = Box("left", {-0.4f, 0.0f, 1.5f}, Vec3(1.0f));
  GameObject& right = Box("right", {0.4f, 0.0f, 1.5f}, Vec3(1.0f));
  for (GameObject* object : {&car, &left, &right}) {
    object->AddComponent<Remover>().destroy = GetParam();
  }

  scene.RunFrames(6);  // 5 steps: the car reaches z = 1, half a cell into both boxes

  // The car's side goes first and removes each box before the box hears of the contact.
  EXPECT_EQ(car.GetComponent<Remover>()->calls, 2);
  EXPECT_TRUE(car.activeInHierarchy());
  // Read only when the boxes were deactivated; after Destroy the references may no longer be
  // valid.
  if (!GetParam()) {
    EXPECT_EQ(left.GetComponent<Remover>()->calls, 0);
    EXPECT_EQ(right.GetComponent<Remover>()->calls, 0);
  }
  // The boxes would overlap this query from z = 1 on, so finding only the car shows that they have
  // left the world.
  EXPECT_EQ(Overlap(car.transform().position(), Vec3(0.45f), kAllLayers), Names{"car"});
}

INSTANTIATE_TEST_SUITE_P(Removal, RemoveInCallbackTest, ::testing::Values(false, true),
                         [](const auto& param_info) {
                           // Becomes the suffix of the test name in place of a plain index.
                           return param_info.param ? "Destroy" : "Deactivate";
                         });

}  // namespace
}  // namespace unpark
