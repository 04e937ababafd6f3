/*
 * Runs small scenes and checks the order of lifecycle calls, template cloning, teardown and
 * transform arithmetic. Recorder components append strings such as "a.Awake" to the vector behind
 * g_calls, which the SceneTest fixture points at its own list while a test runs. A test drives the
 * scene, compares the list, and clears it before the next stage so that each comparison covers one
 * step. The TransformTest cases need no recorder and use a plain scene.
 */
#include "platform/scene/scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/clone_map.h"

namespace unpark {
namespace {

std::vector<std::string>* g_calls = nullptr;

class Recorder : public ComponentOf<Recorder> {
 public:
  explicit Recorder(std::string name = "") : label(std::move(name)) {}
  std::string label;
  // Not owned. It points into the recorder's own hierarchy, so a clone has to have it redirected.
  Transform* part = nullptr;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void RemapReferences(const CloneMap& map) override { map.Remap(part); }

 private:
  void Note(const char* step) const {
    if (g_calls) g_calls->push_back(label + "." + step);
  }
};

// A controller with a static front door, as the game's controllers have.
class FrontDoor : public ComponentOf<FrontDoor> {
 public:
  static FrontDoor* instance;
  void Awake() override { instance = this; }
  void OnDestroy() override {
    // The check keeps a door that dies late from clearing the entry of one that awoke after it.
    if (instance == this) instance = nullptr;
  }
};
FrontDoor* FrontDoor::instance = nullptr;

class SceneTest : public ::testing::Test {
 protected:
  // The list belongs to the fixture, so a scene local to the test body can still record its
  // teardown into live memory.
  void SetUp() override { g_calls = &calls; }
  void TearDown() override { g_calls = nullptr; }
  std::vector<std::string> calls;
};

TEST_F(SceneTest, EveryCreationStepRunsBeforeAnyStartStep) {
  Scene scene;
  scene.CreateObject("a").AddComponent<Recorder>("a");
  scene.CreateObject("b").AddComponent<Recorder>("b");
  scene.Start();
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable",
                                             "a.Start", "b.Start"}));
  calls.clear();
  scene.Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Update", "b.Update"}));
}

TEST_F(SceneTest, InactiveObjectsWaitForTheirFirstActivation) {
  Scene scene;
  GameObject& parent = scene.CreateObject("parent");
  GameObject& child = scene.CreateObject("child", &parent);
  child.AddComponent<Recorder>("c");
  // Switched off before the scene starts, so the child has never been awake when the parent comes
  // back.
  parent.SetActive(false);
  scene.Start();
  scene.Frame();
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());

  parent.SetActive(true);
  // Awake and OnEnable run inside SetActive itself, while Start waits for the next frame and comes
  // just before the first Update.
  EXPECT_EQ(calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  scene.Frame();
  EXPECT_EQ(calls.back(), "c.Update");
  EXPECT_EQ(calls[2], "c.Start");

  calls.clear();
  parent.SetActive(false);
  scene.Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"c.OnDisable"}));
}

TEST_F(SceneTest, InstantiatedTemplatesAreDeepCopiesWithTheirOwnParts) {
  Scene scene;
  GameObject& original = scene.CreateTemplate("car");
  original.SetTag("Player");
  original.SetLayer(8);
  GameObject& body = scene.CreateObject("body", &original);
  body.transform().SetLocalPosition({0, 0.5f, 0});
  auto& recorder = original.AddComponent<Recorder>("t");
  recorder.part = &body.transform();
  scene.Start();
  EXPECT_TRUE(calls.empty()) << "templates get no lifecycle calls";

  GameObject& copy = scene.Instantiate(original);
  EXPECT_EQ(copy.tag(), "Player");
  EXPECT_EQ(copy.layer(), 8);
  ASSERT_EQ(copy.transform().childCount(), 1);
  Transform& copied_body = copy.transform().GetChild(0);
  EXPECT_EQ(copied_body.localPosition(), Vec3(0, 0.5f, 0));
  EXPECT_EQ(copy.GetComponent<Recorder>()->part, &copied_body);
  EXPECT_EQ(calls, (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
  // The template carries the same tag, so this also shows that the search passes templates over.
  EXPECT_EQ(scene.FindWithTag("Player"), &copy);
}

TEST_F(SceneTest, DestroyRunsDisableAndDestroyThenForgetsTheObject) {
  Scene scene;
  GameObject& object = scene.CreateObject("a");
  object.AddComponent<Recorder>("a");
  scene.Start();
  // Lets the test see the object's end without touching the reference, which dangles after
  // Destroy.
  std::weak_ptr<void> life = object.lifetime();
  calls.clear();
  scene.Destroy(object);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
  EXPECT_TRUE(life.expired());
  scene.Frame();
  EXPECT_EQ(scene.Find("a"), nullptr);
  EXPECT_EQ(calls.size(), 2u) << "a destroyed object gets no more frames";
}

TEST_F(SceneTest, FrontDoorsClearWhenTheSceneIsTornDown) {
  // The static pointer outlives each scene, so repeated rounds show that none inherits a stale
  // door.
  for (int round = 0; round < 3; ++round) {
    {
      Scene scene;
      auto& door = scene.CreateObject("controller").AddComponent<FrontDoor>();
      scene.Start();
      EXPECT_EQ(FrontDoor::instance, &door);
    }
    EXPECT_EQ(FrontDoor::instance, nullptr);
  }
}

TEST(TransformTest, HierarchyComposesAndQuarterTurnsStayExact) {
  Scene scene;
  GameObject& parent = scene.CreateObject("parent");
  GameObject& child = scene.CreateObject("child", &parent);
  parent.transform().SetPosition({2, 0, 3});
  parent.transform().SetEulerAngles({0, 90, 0});
  child.transform().SetLocalPosition({0, 0, 1});
  // A quarter turn about y takes local (0, 0, 1) to (1, 0, 0), and adding the parent's (2, 0, 3)
  // gives (3, 0, 3). The comparison is exact, so rounding left over from sine and cosine would
  // fail it.
  EXPECT_EQ(child.transform().position(), Vec3(3, 0, 3));
  EXPECT_EQ(child.transform().eulerAngles(), Vec3(0, 90, 0));
  EXPECT_EQ(child.transform().forward(), Vec3(1, 0, 0));

  child.transform().SetEulerAngles({0, 180, 0});
  // World 180 less the parent's 90 leaves 90. Detaching below must then keep the world pose, not
  // this local one.
  EXPECT_EQ(child.transform().localEulerAngles(), Vec3(0, 90, 0));
  child.transform().SetParent(nullptr);
  EXPECT_EQ(child.transform().position(), Vec3(3, 0, 3));
  EXPECT_EQ(child.transform().eulerAngles(), Vec3(0, 180, 0));
  EXPECT_EQ(parent.transform().childCount(), 0);
}

TEST(TransformTest, LookAtPointsForwardAtTheTarget) {
  Scene scene;
  Transform& t = scene.CreateObject("camera").transform();
  t.SetPosition({0, 10, 0});
  t.LookAt({0, 0, 10});
  const Vec3 f = t.forward();
  EXPECT_NEAR(f.x, 0.0f, 1e-6f);
  // The target lies along (0, -10, 10), which normalises to (0, -0.707, 0.707), a 45 degree pitch
  // down; up tilts by the same angle.
  EXPECT_NEAR(f.y, -std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(f.z, std::sqrt(0.5f), 1e-6f);
  EXPECT_NEAR(t.up().y, std::sqrt(0.5f), 1e-6f);
}

}  // namespace
}  // namespace unpark
