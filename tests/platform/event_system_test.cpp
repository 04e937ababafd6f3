/*
 * Checks how pointer events are queued and delivered, and how buttons are clicked directly or by a
 * registered name. Queuing only stores an event; the next frame hands it to the current surface
 * before components update. The surface and an updating component write to one shared log, so the
 * order of its entries shows the order within a frame. Button tests count clicks through handlers
 * instead and need no frame, except where a destroyed object has to go.
 */
#include "platform/ui/event_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/pointer_handler.h"

namespace unpark {
namespace {

// Points at the running test's log. The scene builds the recorder component itself, so the log
// reaches it this way and not through a constructor.
std::vector<std::string>* g_log = nullptr;

// The casts drop any fraction, so the tests use whole coordinates.
std::string Describe(const char* kind, const PointerEventData& data) {
  return std::string(kind) + " " + std::to_string(static_cast<int>(data.position.x)) + "," +
         std::to_string(static_cast<int>(data.position.y));
}

class RecordingSurface : public PointerHandler {
 public:
  // Records first and then runs the hook, so that whatever the hook queues comes later in the log.
  void OnPointerDown(const PointerEventData& data) override {
    g_log->push_back(Describe("down", data));
    if (onDown) onDown();
  }
  void OnDrag(const PointerEventData& data) override { g_log->push_back(Describe("drag", data)); }
  void OnPointerUp(const PointerEventData& data) override {
    g_log->push_back(Describe("up", data));
  }
  std::function<void()> onDown;
};

class UpdateRecorder : public ComponentOf<UpdateRecorder> {
 public:
  void Update() override { g_log->push_back("update"); }
};

class EventSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before any frame runs, because the recorder writes through this pointer on its
    // first update.
    g_log = &log;
    // The scene takes ownership of the event system; the fixture keeps only a plain pointer that
    // is valid while the scene lives.
    events = &scene.AddService<EventSystem>(std::make_unique<EventSystem>());
    scene.CreateObject("behaviour").AddComponent<UpdateRecorder>();
    scene.Start();
    scene.RunFrames(1);
    // Drops the entry of the warm-up frame, so that each test starts from an empty log.
    log.clear();
  }
  void TearDown() override { g_log = nullptr; }

  // The handler holds a reference to the counter, so the counter must outlive every click on the
  // button.
  Button& MakeButton(const std::string& name, int& clicks) {
    auto& button = scene.CreateObject(name).AddComponent<Button>();
    button.onClick.push_back([&clicks] { ++clicks; });
    return button;
  }

  std::vector<std::string> log;
  Scene scene;
  EventSystem* events = nullptr;
  RecordingSurface surface;
};

TEST_F(EventSystemTest, QueuedEventsReachTheSurfaceInOrderBeforeTheFrameUpdates) {
  events->SetPointerHandler(surface);
  events->QueuePointerDown({10, 20});
  events->QueueDrag({15, 25});
  events->QueueDrag({40, 60});
  events->QueuePointerUp({41, 61});
  EXPECT_TRUE(log.empty());

  scene.RunFrames(1);
  // Both drags arrive with their own positions: moves within one frame are not merged into the
  // last one.
  EXPECT_EQ(log, (std::vector<std::string>{"down 10,20", "drag 15,25", "drag 40,60", "up 41,61",
                                           "update"}));
  EXPECT_EQ(events->queuedEventCount(), 0);
}

TEST_F(EventSystemTest, EventsQueuedDuringDeliveryWaitForTheNextFrame) {
  events->SetPointerHandler(surface);
  // The hook queues from inside delivery. If such events went out in the same frame, a handler
  // that keeps queuing could hold the frame forever.
  surface.onDown = [&] { events->QueuePointerUp({1, 1}); };
  events->QueuePointerDown({0, 0});

  scene.RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"down 0,0", "update"}));
  scene.RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"down 0,0", "update", "up 1,1", "update"}));
}

TEST_F(EventSystemTest, EventsWithoutASurfaceAreDropped) {
  events->QueuePointerDown({5, 5});
  scene.RunFrames(1);
  // The press was dropped in the frame that had no surface, so setting one now must not bring it
  // back.
  events->SetPointerHandler(surface);
  scene.RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"update", "update"}));

  RecordingSurface other;
  events->RemovePointerHandler(other);  // not the surface: changes nothing
  EXPECT_EQ(events->pointerHandler(), &surface);
  events->RemovePointerHandler(surface);
  events->QueueDrag({1, 1});
  scene.RunFrames(1);
  EXPECT_EQ(log.back(), "update");
}

TEST_F(EventSystemTest, SubmitClicksOnlyInteractableButtonsOnActiveObjects) {
  int clicks = 0;
  Button& button = MakeButton("button", clicks);
  button.onClick.insert(button.onClick.begin(), nullptr);  // an unbound slot is skipped
  GameObject& plain = scene.CreateObject("plain");

  // A true result means that a click was delivered, which lets a caller tell it from a refused
  // one.
  EXPECT_TRUE(events->Submit(button.gameObject()));
  EXPECT_EQ(clicks, 1);
  // An object without a button is refused with false, not treated as an error.
  EXPECT_FALSE(events->Submit(plain));

  button.interactable = false;
  EXPECT_FALSE(events->Submit(button.gameObject()));
  button.interactable = true;
  button.gameObject().SetActive(false);
  EXPECT_FALSE(events->Submit(button.gameObject()));
  // The count has not moved since the first submit, so the refusals ran no handler.
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, NamedButtonsArePressedByName) {
  int playClicks = 0;
  int restartClicks = 0;
  events->RegisterButton("play", MakeButton("Play", playClicks));
  Button& restart = MakeButton("Restart", restartClicks);
  events->RegisterButton("restart", restart);
  EXPECT_EQ(events->ButtonNames(), (std::vector<std::string>{"play", "restart"}));

  EXPECT_TRUE(events->Press("play"));
  // An unknown name is an ordinary false result.
  EXPECT_FALSE(events->Press("settings"));
  EXPECT_EQ(playClicks, 1);

  restart.interactable = false;
  // Pressing by name obeys the same interactable flag as Submit.
  EXPECT_FALSE(events->Press("restart"));
  EXPECT_EQ(restartClicks, 0);

  // A name registered again follows the new button.
  int newPlayClicks = 0;
  events->RegisterButton("play", MakeButton("NewPlay", newPlayClicks));
  EXPECT_TRUE(events->Press("play"));
  // The first Play button still exists in the scene, yet its count stays at 1 because the name no
  // longer leads to it.
  EXPECT_EQ(playClicks, 1);
  EXPECT_EQ(newPlayClicks, 1);
}

TEST_F(EventSystemTest, ADestroyedButtonLeavesTheRegistry) {
  int clicks = 0;
  Button& button = MakeButton("Play", clicks);
  events->RegisterButton("play", button);
  scene.Destroy(button.gameObject());
  scene.RunFrames(1);  // the object is gone at the end of the frame

  // The name goes away together with its button, so a later press finds nothing instead of
  // following a reference to a destroyed object.
  EXPECT_TRUE(events->ButtonNames().empty());
  EXPECT_FALSE(events->Press("play"));
  EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace unpark
