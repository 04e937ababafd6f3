/*
 * Checks the sound settings reader against the shipped assets and against broken files written to
 * a temporary directory. The reader throws nothing back to its caller: it returns usable settings
 * and appends each problem, with the path of the member at fault, to the caller's list. The tests
 * therefore look at both, the reported paths and the defaults that stand in for bad values.
 */
#include "audio/sound_settings_reader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace unpark {
namespace {

namespace fs = std::filesystem;

TEST(SoundSettingsReaderTest, TheShippedSettingsNameTheShippedClips) {
  std::vector<AssetProblem> errors;
  const SoundSettings settings = SoundSettingsReader::Read(UNPARK_DEFAULT_ASSETS, errors);
  // The message is evaluated only when the check fails, and then the list has a first element, so
  // `errors[0]` is never read from an empty list.
  EXPECT_TRUE(errors.empty()) << errors[0].Format();
  const fs::path sounds = UNPARK_DEFAULT_SOUNDS;
  for (const std::string* clip :
       {&settings.finishAudioClip, &settings.obstacleHitAudioClip, &settings.drivingAwayAudioClip,
        &settings.finalCoinCollectClip, &settings.bounceSpawnAudioClip,
        &settings.bounceHideAudioClip, &settings.buttonAudioClip, &settings.hornShort,
        &settings.hornLong}) {
    // The settings hold bare clip names; the extension is added here.
    EXPECT_TRUE(fs::exists(sounds / (*clip + ".wav"))) << *clip;
  }
}

struct BrokenCase {
  const char* text;
  const char* path;  // of one of the problems
};

TEST(SoundSettingsReaderTest, EachProblemIsReportedAndTheDefaultStandsIn) {
  // The process id keeps test processes running at the same time out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("unpark_sound_" + std::to_string(::getpid()));
  fs::create_directories(dir / "sounds");
  // Members without the enclosing braces, so that a case can add its own around them.
  const std::string good =
      R"("finishAudioClip": "finish", "obstacleHitAudioClip": "hit", "drivingAwayAudioClip": "engine",
         "finalCoinCollectClip": "coin", "bounceSpawnAudioClip": "bounce_in",
         "bounceHideAudioClip": "bounce_out", "buttonAudioClip": "button",
         "hornShort": "horn_short", "hornLong": "horn_long", "isVibrationEnabled": true)";
  // A missing member, text that cannot be parsed, and a clip name that leads out of the directory.
  // Unparsable text has no member to name, so its path is empty.
  const std::vector<BrokenCase> cases{
      {R"({"format": 1, "shortVibration": 40, "longVibration": 400})", "/finishAudioClip"},
      {"not json", ""},
      {R"({"format": 1, "hornShort": "../../x", "shortVibration": 40, "longVibration": 400})",
       "/hornShort"},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::ofstream(dir / SoundSettingsReader::kFile, std::ios::trunc) << c.text;
    std::vector<AssetProblem> errors;
    const SoundSettings settings = SoundSettingsReader::Read(dir, errors);
    ASSERT_FALSE(errors.empty());
    // A file can have several problems, as the first case lacks all the clips, so the expected
    // path may stand anywhere in the list.
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                            [&](const AssetProblem& p) { return p.path == c.path; }));
    EXPECT_EQ(settings.hornShort, "horn_short");
  }
  // Everything but the two vibration lengths is valid here, so exactly two problems are due, in
  // this order: a negative number and a boolean in place of a number.
  std::ofstream(dir / SoundSettingsReader::kFile, std::ios::trunc)
      << "{\"format\": 1, " << good << ", \"shortVibration\": -3, \"longVibration\": true}";
  std::vector<AssetProblem> errors;
  const SoundSettings settings = SoundSettingsReader::Read(dir, errors);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].path, "/shortVibration");
  EXPECT_EQ(errors[1].path, "/longVibration");
  // The file said -3, so 40 can only be the default.
  EXPECT_EQ(settings.shortVibration, 40);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace unpark
