// The settings panel's sound and vibration toggles on the shipped scene: what they save,
// what they show after a relaunch, and that the game's sounds and vibrations follow them.

#include "ui/setting_toggle.h"

#include <gtest/gtest.h>

#include <string>

#include "audio/game_audio_controller.h"
#include "game/game_scene.h"
#include "game/game_scene_play.h"
#include "level/level_objects_spawner.h"
#include "platform/audio/recording_sound_player.h"
#include "platform/audio/recording_vibration_service.h"
#include "platform/memory/memory_preference_store.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object_path.h"
#include "platform/scene/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "ui/kestrune_toggle.h"
#include "vehicles/movable_controller.h"

namespace unpark {
namespace {

// Each test starts from a launched scene with the settings panel already open. The preference
// store stays in place across launches, so a second Launch() within a test acts as closing and
// reopening the game.
class SettingToggleTest : public ::testing::Test {
 protected:
  void SetUp() override { Launch(); }

  void Launch() {
    // Lets go of the previous scene before the next one is built; assigning the new build directly
    // would keep the old scene alive until Build had returned.
    build_ = GameSceneBuild{};
    build_ = GameScene::Build(UNPARK_DEFAULT_ASSETS, prefs_);
    ASSERT_TRUE(build_.ok());
    PlayFromStartScreen(*build_.scene);  // the start screen's tap-anywhere is away
    ASSERT_TRUE(build_.scene->PressButton("settings"));
    build_.scene->scene().RunFrames(1);
  }

  // The name must be a direct child of SettingsPanel, because the lookup result is dereferenced
  // without a check.
  GameObject& Toggle(const char* name) {
    return *FindByPath(*build_.scene->scene().Find("UI"),
                       std::string("Screens/SettingsPanel/") + name);
  }
  std::string Sprite(const char* name) { return Toggle(name).GetComponent<Image>()->sprite; }
  std::string Saved(const char* key) { return prefs_.GetString(std::string("settings_") + key); }

  // A finger down and up on the toggle, through the event system.
  void Tap(const char* name) {
    // The tap aims at the middle of the toggle's rectangle on screen. Press and release are given
    // a frame each, so they reach the event system as separate steps.
    const Vec2 at = Toggle(name).GetComponent<RectTransform>()->ScreenRect().center();
    build_.scene->PointerDown(at);
    build_.scene->scene().RunFrames(1);
    build_.scene->PointerUp(at);
    build_.scene->scene().RunFrames(1);
  }

  // Declared before the build so that it is destroyed after the scene that was built over it.
  MemoryPreferenceStore prefs_;
  GameSceneBuild build_;
};

TEST_F(SettingToggleTest, TapsAndPressesFlipTheSettingAndSaveIt) {
  EXPECT_EQ(Sprite("SoundToggle"), "toggle_on");
  // A key that was never written reads back as an empty string, which tells "untouched" from a
  // saved "1".
  EXPECT_EQ(Saved("volume"), "");  // showing the saved state writes nothing

  Tap("SoundToggle");
  EXPECT_EQ(Saved("volume"), "0");
  EXPECT_EQ(Sprite("SoundToggle"), "toggle_off");
  EXPECT_FALSE(GameAudioController::SoundEnabled());
  ASSERT_TRUE(build_.scene->PressButton("settings_sound"));
  EXPECT_EQ(Saved("volume"), "1");
  EXPECT_TRUE(GameAudioController::SoundEnabled());

  ASSERT_TRUE(build_.scene->PressButton("settings_vibration"));
  // The two settings are stored in different forms: volume as "0" or "1", vibration as "False" or
  // "True".
  EXPECT_EQ(Saved("vibration"), "False");
  EXPECT_EQ(Sprite("VibrationToggle"), "toggle_off");
  Tap("VibrationToggle");
  EXPECT_EQ(Saved("vibration"), "True");
}

TEST_F(SettingToggleTest, ARelaunchShowsTheSavedStateAndTheGameStaysQuiet) {
  // Both settings start on, so one press each turns them off before the relaunch.
  ASSERT_TRUE(build_.scene->PressButton("settings_sound"));
  ASSERT_TRUE(build_.scene->PressButton("settings_vibration"));
  Launch();
  EXPECT_EQ(Sprite("SoundToggle"), "toggle_off");
  EXPECT_EQ(Sprite("VibrationToggle"), "toggle_off");
  EXPECT_FALSE(Toggle("SoundToggle").GetComponent<KestruneToggle>()->Value());

  Scene& scene = build_.scene->scene();
  RecordingSoundPlayer& sound = *RecordingSoundPlayer::Of(scene);
  RecordingVibrationService& motor = *RecordingVibrationService::Of(scene);
  // Drops whatever was recorded during the launch, so the empty check below covers only the frames
  // and calls that follow.
  sound.Clear();
  scene.RunSeconds(0.2);
  GameAudioController::PlayButtonAudio();
  GameAudioController::VibrateShort();
  EXPECT_TRUE(sound.Calls().empty());
  EXPECT_TRUE(motor.Vibrations().empty());
  // Quiet holds on two levels: no sound is requested, and the player's master volume is zero as
  // well.
  EXPECT_EQ(sound.MasterVolume(), 0.0f);

  ASSERT_TRUE(build_.scene->PressButton("settings_sound"));
  EXPECT_EQ(sound.MasterVolume(), 1.0f);
  GameAudioController::PlayButtonAudio();
  // The list was empty before the toggle was pressed, so a count of one also shows that the press
  // itself requested no sound.
  EXPECT_EQ(sound.Calls().size(), 1u);
}

// The effects' own volume and calm motion: saved under their own keys, shown again after a
// relaunch, and followed: the effects play at the quiet volume, the start-up zoom is cut
// short, the turn to play is a cut behind a short fade, and the cars stand in the lot at full size
// at once.
TEST_F(SettingToggleTest, EffectsVolumeAndCalmMotionAreSavedAndFollowed) {
  EXPECT_EQ(Sprite("EffectsToggle"), "toggle_on");
  EXPECT_EQ(Sprite("CalmMotionToggle"), "toggle_off");
  ASSERT_TRUE(build_.scene->PressButton("settings_effects"));
  Tap("CalmMotionToggle");
  EXPECT_EQ(Saved("effects_volume"), "0.35");
  EXPECT_EQ(Saved("reduced_motion"), "True");
  EXPECT_EQ(Saved("volume"), "") << "the master volume is a setting of its own";

  build_ = GameSceneBuild{};
  build_ = GameScene::Build(UNPARK_DEFAULT_ASSETS, prefs_);
  ASSERT_TRUE(build_.ok());
  Scene& scene = build_.scene->scene();
  scene.RunFrames(3);
  EXPECT_EQ(Camera::main(scene)->fieldOfView, 50.0f) << "no zoom";
  scene.RunSeconds(2.0);
  ASSERT_TRUE(build_.scene->PressButton("play"));
  for (int frame = 0; frame < 60; ++frame) {
    scene.RunFrames(1);
    // The turn is a cut behind a dip through black of a fifth of a second.
    const float yaw = Camera::main(scene)->transform().eulerAngles().y;
    EXPECT_TRUE(yaw == 0.0f || yaw == 345.0f) << "frame " << frame << " at yaw " << yaw;
    if (frame == 12) {
      EXPECT_EQ(yaw, 345.0f) << "the turn is a cut";
    }
    for (int i = 0; i < LevelObjectsSpawner::MovablesCount(); ++i) {
      const float size = LevelObjectsSpawner::GetCar(i)->transform().localScale().x;
      EXPECT_TRUE(size == 0.0f || size == 1.0f) << "car " << i << " at " << size;
    }
  }

  RecordingSoundPlayer& sound = *RecordingSoundPlayer::Of(scene);
  sound.Clear();
  GameAudioController::PlayButtonAudio();
  ASSERT_EQ(sound.Calls().size(), 1u);
  EXPECT_EQ(sound.Calls()[0].volume, 0.35f);

  Launch();
  EXPECT_EQ(Sprite("EffectsToggle"), "toggle_off");
  EXPECT_EQ(Sprite("CalmMotionToggle"), "toggle_on");
  ASSERT_TRUE(build_.scene->PressButton("settings_effects"));
  EXPECT_EQ(Saved("effects_volume"), "1");
}

}  // namespace
}  // namespace unpark
