/*
 * Starts from the default settings and replaces a member once its value has been read and
 * accepted, so a rejected one keeps its default. Read loads and parses the text, ReadSettings goes
 * through the members, and the two helpers check clip names and vibration lengths. A problem with
 * one member goes into the caller's list without stopping the rest.
 */
#include "audio/sound_settings_reader.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "level/json_asset_reader.h"
#include "platform/audio/audio_source.h"

namespace unpark {
namespace {

using Json = nlohmann::json;

void ReadClip(JsonAssetReader& json, const Json& root, const char* key, std::string& clip) {
  const std::optional<std::string> name = json.Read<std::string>(root, "", key);
  if (!name) return;
  if (!AudioSource::IsClipName(*name)) {
    json.Error(JsonAssetReader::Join("", key), "must be a clip name without folder or extension");
    return;
  }
  clip = *name;
}

void ReadVibration(JsonAssetReader& json, const Json& root, const char* key, int& length) {
  const std::optional<int> ms = json.Read<int>(root, "", key);
  if (!ms) return;
  // Both ends are allowed: 0 and 5000 are stored, while -1 and 5001 are reported and leave the
  // length as it was.
  if (*ms < 0 || *ms > 5000) {
    json.Error(JsonAssetReader::Join("", key), "must be 0 to 5000 milliseconds");
    return;
  }
  length = *ms;
}

void ReadSettings(JsonAssetReader& json, const Json& root, SoundSettings& s) {
  ReadClip(json, root, "finishAudioClip", s.finishAudioClip);
  ReadClip(json, root, "obstacleHitAudioClip", s.obstacleHitAudioClip);
  ReadClip(json, root, "drivingAwayAudioClip", s.drivingAwayAudioClip);
  ReadClip(json, root, "finalCoinCollectClip", s.finalCoinCollectClip);
  ReadClip(json, root, "bounceSpawnAudioClip", s.bounceSpawnAudioClip);
  ReadClip(json, root, "bounceHideAudioClip", s.bounceHideAudioClip);
  ReadClip(json, root, "buttonAudioClip", s.buttonAudioClip);
  ReadClip(json, root, "hornShort", s.hornShort);
  ReadClip(json, root, "hornLong", s.hornLong);
  if (const Json* flag = json.Member(root, "", "isVibrationEnabled")) {
    // The type is tested first because get<bool> throws on anything but a boolean; a 1 or a quoted
    // "true" is reported instead.
    if (flag->is_boolean()) {
      s.isVibrationEnabled = flag->get<bool>();
    } else {
      json.Error("/isVibrationEnabled", "must be true or false");
    }
  }
  ReadVibration(json, root, "shortVibration", s.shortVibration);
  ReadVibration(json, root, "longVibration", s.longVibration);
}

}  // namespace

SoundSettings SoundSettingsReader::Read(const std::filesystem::path& assets_dir,
                                        std::vector<AssetProblem>& errors) {
  SoundSettings settings;
  JsonAssetReader json(kFile, errors);
  std::ifstream in(assets_dir / kFile, std::ios::binary);
  if (!in) {
    json.Error("", "missing: the assets directory has no such file");
    return settings;
  }
  const std::string text(std::istreambuf_iterator<char>(in), {});
  // Text that does not parse gives no root, so no member is looked at and the defaults are
  // returned.
  if (const std::optional<Json> root = json.ParseDocument(text))
    ReadSettings(json, *root, settings);
  return settings;
}

}  // namespace unpark
