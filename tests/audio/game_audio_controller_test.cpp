/*
 * Checks which sounds and vibrations really reach the players when the game calls the controller's
 * static functions. Some calls are limited to one per 70 ms, each with a time of its own; the
 * horns start with a hit and sound 100 ms later; volume, vibration settings and the advert mute
 * can silence a call. The tests move the scene's time with Wait and then read the recording
 * services, so every expectation depends on the game time that has passed.
 */
#include "audio/game_audio_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flow/game_settings_prefs.h"
#include "platform/audio/recording_sound_player.h"
#include "platform/audio/recording_vibration_service.h"
#include "platform/audio/sound_settings.h"
#include "platform/scene/scene.h"

namespace unpark {
namespace {

using Audio = GameAudioController;

// The members are public because the functions in LimitedCase reach them through a reference to
// this class, which protected access would not allow even from a test derived from it.
class GameAudioControllerTest : public ::testing::Test {
 public:
  void SetUp() override {
    GameSettingsPrefs::AddTo(scene_);
    sounds_ = &RecordingSoundPlayer::AddTo(scene_);
    vibrations_ = &RecordingVibrationService::AddTo(scene_);
    settings_ = &SoundSettings::AddTo(scene_, SoundSettings{});
    scene_.CreateObject("Audio").AddComponent<GameAudioController>();
    scene_.Start();
    // Past the first 0.07 s, in which every limited call is dropped.
    scene_.RunSeconds(0.2);
  }

  // Runs frames of exactly `seconds` each.
  void Wait(double seconds) { scene_.Frame(GameTime::ToTicks(seconds)); }

  Scene scene_;
  RecordingSoundPlayer* sounds_ = nullptr;
  RecordingVibrationService* vibrations_ = nullptr;
  // Points at the scene's own copy, so changing it in a test changes what the controller reads.
  SoundSettings* settings_ = nullptr;
};

// One limited call together with a way to count how often it was heard, so that sounds and
// vibrations go through the same checks.
struct LimitedCase {
  const char* name;
  std::function<void()> call;
  std::function<int(GameAudioControllerTest&)> heard;
};

TEST_F(GameAudioControllerTest, TheLimitedCallsDropWhatComesWithin70MsAndNeverDelayIt) {
  // Builds a counter for one clip. It keeps only the pointer to the name, which is fine for the
  // string literals passed here.
  const auto clip = [](const char* name) {
    return [name](GameAudioControllerTest& t) { return t.sounds_->CountOf(name); };
  };
  const std::vector<LimitedCase> cases{
      {"coin", [] { Audio::PlayFinalCoinCollect(1.0f); }, clip("coin")},
      {"bounce in", [] { Audio::PlayBounceSpawn(1.0f); }, clip("bounce_in")},
      {"bounce out", [] { Audio::PlayBounceHide(1.0f); }, clip("bounce_out")},
      {"short vibration", [] { Audio::VibrateShort(); },
       [](GameAudioControllerTest& t) { return t.vibrations_->CountOf(40); }},
  };
  for (const LimitedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The checks use the difference from this count, so they do not depend on what was recorded
    // before.
    const int before = c.heard(*this);
    c.call();
    Wait(0.05);
    c.call();  // 0.05 s later: dropped
    EXPECT_EQ(c.heard(*this) - before, 1);
    // Now 0.08 s after the call that was heard but only 0.03 s after the dropped one. It plays, so
    // a dropped call does not start the 70 ms again.
    Wait(0.03);
    c.call();  // 0.08 s after the last one heard: plays at once
    EXPECT_EQ(c.heard(*this) - before, 2);
    Wait(0.2);
    // All twenty share one game time, so the first is heard and the other nineteen fall within its
    // limit: the count goes from 2 to 3.
    for (int i = 0; i < 20; ++i) c.call();  // twenty in one frame
    EXPECT_EQ(c.heard(*this) - before, 3);
    Wait(0.5);
    EXPECT_EQ(c.heard(*this) - before, 3) << "nothing dropped comes later";
  }
}

TEST_F(GameAudioControllerTest, EachLimitKeepsItsOwnTime) {
  // All four come in the same frame. With one time shared between them, only the first would be
  // heard.
  Audio::PlayBounceSpawn(0.8f);
  Audio::PlayBounceHide(0.9f);
  Audio::PlayFinalCoinCollect(1.2f);
  Audio::VibrateShort();
  EXPECT_EQ(sounds_->Calls(), (std::vector<RecordingSoundPlayer::Call>{
                                  {"bounce_in", 0.8f}, {"bounce_out", 0.9f}, {"coin", 1.2f}}));
  EXPECT_EQ(vibrations_->Vibrations(), std::vector<int>{40});
}

TEST_F(GameAudioControllerTest, VolumeZeroSilencesEverySoundAndLeavesTheTimestampsAlone) {
  // The volume setting is asked at each call, so no restart is needed for it to take effect.
  GameSettingsPrefs::Set(GameSettingsPrefs::VOLUME_KEY, 0.0f);
  Audio::PlayButtonAudio();
  Audio::PlayFinalCoinCollect(1.0f);
  Audio::PlayBounceSpawn(1.0f);
  Audio::PlayBounceHide(1.0f);
  Audio::PlayFinishAudio();
  Audio::PlayObstacleHitAudio();
  Audio::PlayDrivingAwayAudio();
  Audio::PlayHornShortAudio();
  Audio::PlayHornLongAudio();
  Audio::VibrateShort();
  Wait(0.5);
  EXPECT_TRUE(sounds_->Calls().empty());
  EXPECT_EQ(vibrations_->Vibrations(), std::vector<int>{40}) << "vibrations follow their own";

  // The silenced calls moved no timestamp: with sound back on they play at once.
  GameSettingsPrefs::Set(GameSettingsPrefs::VOLUME_KEY, 0.5f);
  Audio::PlayFinalCoinCollect(1.0f);
  Audio::PlayBounceSpawn(1.0f);
  Audio::PlayBounceHide(1.0f);
  EXPECT_EQ(sounds_->Calls().size(), 3u);
}

TEST_F(GameAudioControllerTest, VibrationNeedsThePlayersSettingAndTheAssetsFlag) {
  settings_->isVibrationEnabled = false;
  Audio::VibrateShort();
  Audio::VibrateLevelFinish();
  settings_->isVibrationEnabled = true;
  GameSettingsPrefs::Set(GameSettingsPrefs::VIBRATION_KEY, false);
  // Longer than the 70 ms limit, so a missing vibration can only be due to the setting. Each of
  // the two switches is off once while the other is on, which shows that both are needed.
  Wait(0.1);
  Audio::VibrateShort();
  Audio::VibrateLevelFinish();
  EXPECT_TRUE(vibrations_->Vibrations().empty());
  GameSettingsPrefs::Set(GameSettingsPrefs::VIBRATION_KEY, true);
  Wait(0.1);
  Audio::VibrateShort();
  Audio::VibrateLevelFinish();
  // The finish vibration follows the short one in the same frame and is still recorded, so the
  // short one's limit does not hold it back.
  EXPECT_EQ(vibrations_->Vibrations(), (std::vector<int>{40, 400}));
}

TEST_F(GameAudioControllerTest, TheShortHornIsAHitAtOnceAndTheHorn100MsLater) {
  Audio::PlayHornShortAudio();
  EXPECT_EQ(sounds_->Calls(), (std::vector<RecordingSoundPlayer::Call>{{"hit", 1.0f}}));
  // At 0.09 s the horn is still due; 0.02 s more make 0.11 s, just past its 0.1 s delay.
  Wait(0.09);
  EXPECT_EQ(sounds_->CountOf("horn_short"), 0);
  Wait(0.02);
  EXPECT_EQ(sounds_->Calls(),
            (std::vector<RecordingSoundPlayer::Call>{{"hit", 1.0f}, {"horn_short", 1.0f}}));
  Audio::PlayHornLongAudio();
  // The horn does not ask the setting again once it is on its way.
  GameSettingsPrefs::Set(GameSettingsPrefs::VOLUME_KEY, 0.0f);
  // The volume is checked when the horn is requested, so setting it to zero afterwards does not
  // stop this one.
  Wait(0.11);
  EXPECT_EQ(sounds_->CountOf("horn_long"), 1);
}

TEST_F(GameAudioControllerTest, MutedUnderAnAdvertNothingSoundsOrVibrates) {
  Audio::PlayHornShortAudio();
  // Removes the hit that sounded before the mute, so that the list below holds only what came
  // under the advert.
  sounds_->Clear();
  Audio::SetMuted(true);
  EXPECT_EQ(sounds_->MasterVolume(), 0.0f);
  Wait(0.2);  // the horn comes due under the advert
  Audio::PlayFinishAudio();
  Audio::VibrateLevelFinish();
  EXPECT_TRUE(sounds_->Calls().empty());
  EXPECT_TRUE(vibrations_->Vibrations().empty());
  Audio::SetMuted(false);
  EXPECT_EQ(sounds_->MasterVolume(), 1.0f);
  Audio::PlayFinishAudio();
  // One and not two: the finish sound asked for under the advert is lost and does not play when
  // the mute ends.
  EXPECT_EQ(sounds_->CountOf("finish"), 1);
}

TEST(GameAudioControllerStartTest, TheMasterVolumeIsTheVolumeSettingAtStart) {
  Scene scene;
  GameSettingsPrefs::AddTo(scene);
  // Set before Start, because the controller takes the master volume from this setting as it
  // starts.
  GameSettingsPrefs::Set(GameSettingsPrefs::VOLUME_KEY, 0.25f);
  RecordingSoundPlayer& sounds = RecordingSoundPlayer::AddTo(scene);
  scene.CreateObject("Audio").AddComponent<GameAudioController>();
  scene.Start();
  EXPECT_EQ(sounds.MasterVolume(), 0.25f);
}

}  // namespace
}  // namespace unpark
