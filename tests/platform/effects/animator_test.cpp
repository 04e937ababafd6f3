/*
 * Checks animations that move the parts of an object by keyed tracks, started by named triggers or
 * by the scene's start. An animator names its controller as a string, and the scene's animation
 * library supplies the clips under that name. Track values apply on top of the pose a part had at
 * rest: angles and positions are added, scales multiply. The fixture builds a sign driven by
 * triggers and a walker with a start clip and a looping idle, and the tests run scene time and
 * compare the resulting poses with numbers worked out from the keys.
 */
#include "platform/effects/animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/effects/animation_library.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace unpark {
namespace {

// The target is the name of a child object; an empty one means the animator's own object.
AnimationTrack Track(std::string target, AnimatedProperty property,
                     std::vector<AnimationKey> keys) {
  return {std::move(target), property, std::move(keys)};
}

AnimationClip Clip(std::vector<AnimationTrack> tracks, bool loop = false) {
  AnimationClip clip;
  clip.tracks = std::move(tracks);
  clip.loop = loop;
  return clip;
}

constexpr auto kEuler = AnimatedProperty::Euler;

// A sign whose face flips half a turn each way over one second and whose post sways.
class PropAnimatorTest : public ::testing::Test {
 protected:
  PropAnimatorTest() {
    AnimatorController sign;
    // Flip has two tracks on one part, so turning and growing have to run together and end
    // together.
    sign.triggers.emplace("Flip", Clip({Track("Face", kEuler, {{0, Vec3(0)}, {1, Vec3(0, 180, 0)}}),
                                        Track("Face", AnimatedProperty::Scale,
                                              {{0, Vec3(1)}, {0.5f, Vec3(2)}, {1, Vec3(1)}})}));
    // Back begins at 180, where Flip ends, and goes on to 360 instead of returning to 0. The face
    // so keeps turning the same way and finishes in its rest pose.
    sign.triggers.emplace(
        "Back", Clip({Track("Face", kEuler, {{0, Vec3(0, 180, 0)}, {1, Vec3(0, 360, 0)}})}));
    sign.triggers.emplace(
        "Sway", Clip({Track("", kEuler, {{0, Vec3(0)}, {0.5f, Vec3(0, 0, 6)}, {1, Vec3(0)}})}));
    // The walker has no triggers: its start clip moves the leg while the idle moves the figure
    // itself, so the two never share a part.
    AnimatorController walker;
    walker.start =
        Clip({Track("Leg", kEuler, {{0, Vec3(0)}, {0.5f, Vec3(30, 0, 0)}, {1, Vec3(0)}})});
    walker.idle =
        Clip({Track("", AnimatedProperty::Position, {{0, Vec3(0)}, {1, Vec3(0, 1, 0)}})}, true);
    // The library is in the scene before it starts, because the walker's clips begin without a
    // trigger.
    AnimationLibrary::AddTo(scene_, AnimationLibrary({{"sign", sign}, {"walker", walker}}));

    GameObject& post = scene_.CreateObject("Sign");
    post.transform().SetLocalPosition({4, 0, 2});
    face_ = &scene_.CreateObject("Face", &post).transform();
    face_->SetLocalPosition({0, 1.5f, 0});
    // A rest angle other than zero shows whether clips add to the rest pose or overwrite it.
    face_->SetLocalEulerAngles({0, 10, 0});
    sign_ = &post.AddComponent<Animator>();
    sign_->controller = "sign";

    GameObject& figure = scene_.CreateObject("Figure");
    figure.transform().SetLocalPosition({0, 2, 0});
    leg_ = &scene_.CreateObject("Leg", &figure).transform();
    walker_ = &figure.AddComponent<Animator>();
    walker_->controller = "walker";
    scene_.Start();
  }

  Scene scene_;
  Animator* sign_ = nullptr;
  Animator* walker_ = nullptr;
  Transform* face_ = nullptr;
  Transform* leg_ = nullptr;
};

TEST_F(PropAnimatorTest, ATriggerMovesItsPartFromRestAndTheLastPoseHolds) {
  sign_->SetTrigger("Flip");
  scene_.RunSeconds(0.5);
  // Halfway through the second the track gives 90, and 90 + 10 = 100.
  EXPECT_NEAR(face_->localEulerAngles().y, 100.0f, 0.5f) << "halfway, from its own 10 degrees";
  EXPECT_NEAR(face_->localScale().x, 2.0f, 1e-3f);
  EXPECT_EQ(face_->localPosition(), Vec3(0, 1.5f, 0)) << "what no track moves stays";
  scene_.RunSeconds(1.0);
  // The clip ended half a second ago, and its last key still holds: 180 + 10 = 190.
  EXPECT_NEAR(face_->localEulerAngles().y, 190.0f, 1e-3f);
  EXPECT_NEAR(face_->localScale().x, 1.0f, 1e-4f);
  EXPECT_TRUE(sign_->playing().empty());
  sign_->SetTrigger("Back");
  scene_.RunSeconds(1.1);
  // 360 + 10 is a full turn past the rest angle, so it reads as 10 again.
  EXPECT_NEAR(face_->localEulerAngles().y, 10.0f, 1e-3f);
  // The record keeps triggers whose clips are over, unlike playing().
  EXPECT_EQ(sign_->triggers(), (std::vector<std::string>{"Flip", "Back"}));
}

TEST_F(PropAnimatorTest, ACutShortClipLeavesItsPartsWhereItWouldHaveEndedAndOthersPlayOn) {
  sign_->SetTrigger("Sway");
  sign_->SetTrigger("Flip");
  scene_.RunSeconds(0.3);
  sign_->SetTrigger("Back");
  // Back moves the face, as Flip does, so it replaces Flip after 0.3 seconds. Clips compete only
  // over the parts they share.
  EXPECT_EQ(sign_->playing(), (std::vector<std::string>{"Sway", "Back"}))
      << "the sway moves the post, not the face";
  scene_.RunSeconds(1.1);
  EXPECT_NEAR(face_->localEulerAngles().y, 10.0f, 1e-3f) << "flipped, then back again";
  EXPECT_NEAR(sign_->transform().localEulerAngles().z, 0.0f, 1e-3f);
}

TEST_F(PropAnimatorTest, UnknownTriggersAndControllersOnlyLeaveTheirRecord) {
  sign_->SetTrigger("Dance");
  GameObject& plain = scene_.CreateObject("Plain");
  auto& unnamed = plain.AddComponent<Animator>();
  auto& lost = scene_.CreateObject("Lost").AddComponent<Animator>();
  lost.controller = "nobody";
  unnamed.SetTrigger("Flip");
  lost.SetTrigger("Flip");
  scene_.RunSeconds(0.5);
  EXPECT_TRUE(sign_->playing().empty());
  EXPECT_EQ(face_->localEulerAngles(), Vec3(0, 10, 0));
  // A trigger is counted even when no clip answers it, so callers can be checked without any
  // animation present.
  EXPECT_EQ(unnamed.TriggerCount("Flip") + lost.TriggerCount("Flip"), 2);
}

TEST_F(PropAnimatorTest, TheStartClipPlaysOnceAndTheIdleLoopsUnderIt) {
  scene_.RunSeconds(0.5);
  // The idle runs at the same time but is not listed among the playing clips.
  EXPECT_EQ(walker_->playing(), std::vector<std::string>{"start"});
  EXPECT_NEAR(leg_->localEulerAngles().x, 30.0f, 0.5f);
  // The figure rests at 2 and the idle has risen halfway to 1, so 2 + 0.5 = 2.5.
  EXPECT_NEAR(walker_->transform().localPosition().y, 2.5f, 0.05f);
  scene_.RunSeconds(1.0);
  EXPECT_TRUE(walker_->playing().empty());
  EXPECT_NEAR(leg_->localEulerAngles().x, 0.0f, 1e-3f);
  // After 1.5 seconds the one second loop is at 0.5 again, which gives the same height.
  EXPECT_NEAR(walker_->transform().localPosition().y, 2.5f, 0.05f) << "the loop went round";
}

TEST_F(PropAnimatorTest, ACopyNamesTheSameControllerAndMovesItsOwnParts) {
  sign_->SetTrigger("Flip");
  // No time has passed since the trigger, so the copied face is still at 10 degrees. The copy
  // starts with an empty trigger record and turns its own face to 10 + 180 = 190.
  GameObject& copy = scene_.Instantiate(sign_->gameObject());
  Animator& animator = *copy.GetComponent<Animator>();
  EXPECT_EQ(animator.controller, "sign");
  EXPECT_TRUE(animator.triggers().empty());
  animator.SetTrigger("Flip");
  scene_.RunSeconds(1.1);
  EXPECT_NEAR(copy.transform().GetChild(0).localEulerAngles().y, 190.0f, 1e-2f);
}

TEST(AnimationTrack, EasesBetweenKeysAndHoldsBeforeTheFirstAndAfterTheLast) {
  const AnimationTrack track =
      Track("", kEuler, {{0.5f, Vec3(10)}, {1.5f, Vec3(30)}, {2.5f, Vec3(30)}});
  EXPECT_EQ(track.Sample(0.0f), Vec3(10));
  EXPECT_EQ(track.Sample(1.0f), Vec3(20)) << "the middle of a stretch is halfway";
  // A straight line would give 12 here, a tenth of the way from 10 to 30.
  EXPECT_LT(track.Sample(0.6f).x, 11.0f) << "slower than a straight line out of a key";
  EXPECT_EQ(track.Sample(9.0f), Vec3(30));
  // A track without keys gives zero instead of reading a missing key.
  EXPECT_EQ(AnimationTrack{}.Sample(1.0f), Vec3(0));
  const AnimationClip loop = Clip({track}, true);
  // The length is the time of the last key, even though the value no longer changes after 1.5.
  EXPECT_FLOAT_EQ(loop.Duration(), 2.5f);
  // Looping wraps the time, 3.0 - 2.5 = 0.5, while the same clip without looping stops at 2.5.
  EXPECT_FLOAT_EQ(loop.LocalTime(3.0f), 0.5f);
  EXPECT_FLOAT_EQ(Clip({track}).LocalTime(3.0f), 2.5f);
}

}  // namespace
}  // namespace unpark
