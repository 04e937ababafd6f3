/*
 * Reads the props' animation controllers from JSON and checks a scene's animators against them.
 * Load gets the text and passes it to Parse, which descends from controllers to clips, tracks and
 * keys, one function per level. Each level notes the error count on entry and returns nothing if
 * the count has grown, so a fault deep inside discards the whole controller around it while its
 * neighbours survive. CheckAnimators is a separate step for when both the library and the scene
 * exist, since it compares the names and part paths of one with the other.
 */
#include "scene_data/animation_library_reader.h"

#include <optional>
#include <set>
#include <string>

#include "level/json_asset_reader.h"
#include "platform/effects/animator.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object_path.h"
#include "platform/scene/scene.h"
#include "scene_data/asset_file.h"

namespace unpark {
namespace {

using Json = JsonAssetReader::Json;

// The member names a track may use for its property. A new entry here also has to go into the
// known names and the messages in ReadTrack.
constexpr std::pair<const char*, AnimatedProperty> kProperties[] = {
    {"position", AnimatedProperty::Position},
    {"euler", AnimatedProperty::Euler},
    {"scale", AnimatedProperty::Scale}};

std::optional<AnimationKey> ReadKey(JsonAssetReader& json, const Json& value,
                                    const std::string& path) {
  if (!value.is_array() || value.size() != 4) {
    json.Error(path, "a key is [seconds, x, y, z]");
    return std::nullopt;
  }
  AnimationKey key;
  // The pointers follow the order of the array, so [0.6, 0, 180, 0] gives time 0.6 and value (0,
  // 180, 0). They point into the local key, which is returned only once all four numbers have been
  // read.
  float* parts[] = {&key.time, &key.value.x, &key.value.y, &key.value.z};
  for (std::size_t i = 0; i < 4; ++i) {
    const std::optional<float> part = json.Float(value[i], JsonAssetReader::Join(path, i));
    if (!part) return std::nullopt;
    *parts[i] = *part;
  }
  return key;
}

std::optional<AnimationTrack> ReadTrack(JsonAssetReader& json, const Json& object,
                                        const std::string& path) {
  if (!json.Object(object, path)) return std::nullopt;
  // The error list is shared by the whole file, so only growth from here on says anything about
  // this track.
  const std::size_t before = json.errorCount();
  AnimationTrack track;
  if (json.Member(object, path, "target", false))
    track.target = json.Read<std::string>(object, path, "target").value_or("");
  const Json* keys = nullptr;
  std::string keys_path;
  for (const auto& [name, property] : kProperties) {
    if (!object.contains(name)) continue;
    // A second property is reported but the loop goes on, and the later one replaces the earlier.
    // The mixture never gets out, because the error count rejects the track at the end.
    if (keys) json.Error(path, "a track animates one of position, euler or scale");
    keys = json.Array(object, path, name);
    keys_path = JsonAssetReader::Join(path, name);
    track.property = property;
  }
  for (const auto& [key, value] : object.items()) {
    static const std::set<std::string> kKnown = {"target", "position", "euler", "scale"};
    if (!kKnown.contains(key)) json.Error(JsonAssetReader::Join(path, key), "unknown field");
  }
  if (!keys) {
    // No keys means either that no property was named or that the named one was not an array. The
    // second case has already been reported, so the message is added only when the count has not
    // moved.
    if (json.errorCount() == before) json.Error(path, "a track needs position, euler or scale");
    return std::nullopt;
  }
  if (keys->empty()) json.Error(keys_path, "a track needs at least one key");
  for (std::size_t i = 0; i < keys->size(); ++i) {
    const std::string key_path = JsonAssetReader::Join(keys_path, i);
    std::optional<AnimationKey> key = ReadKey(json, (*keys)[i], key_path);
    if (!key) continue;
    // Equal times are allowed, so a part can jump at one instant. A key out of order is still
    // stored, which makes the next one compare with it: for times 0, 0.6, 0.4, 0.5 only 0.4 is
    // reported, not 0.5 as well.
    if (key->time < 0.0f || (!track.keys.empty() && key->time < track.keys.back().time))
      json.Error(key_path, "key times start at 0 or later and never go back");
    track.keys.push_back(*key);
  }
  if (json.errorCount() != before) return std::nullopt;
  return track;
}

std::optional<AnimationClip> ReadClip(JsonAssetReader& json, const Json& object,
                                      const std::string& path, bool loop) {
  if (!json.Object(object, path)) return std::nullopt;
  const std::size_t before = json.errorCount();
  AnimationClip clip;
  clip.loop = loop;
  if (const Json* tracks = json.Array(object, path, "tracks")) {
    for (std::size_t i = 0; i < tracks->size(); ++i) {
      const std::string track_path =
          JsonAssetReader::Join(JsonAssetReader::Join(path, "tracks"), i);
      if (std::optional<AnimationTrack> track = ReadTrack(json, (*tracks)[i], track_path))
        clip.tracks.push_back(std::move(*track));
    }
  }
  for (const auto& [key, value] : object.items()) {
    if (key != "tracks") json.Error(JsonAssetReader::Join(path, key), "unknown field");
  }
  // Checked only while the clip has no errors, since a rejected track is missing from the clip and
  // could make it look too short.
  if (loop && json.errorCount() == before && clip.Duration() <= 0.0f)
    json.Error(path, "a looping clip must last longer than 0 seconds");
  if (json.errorCount() != before) return std::nullopt;
  return clip;
}

std::optional<AnimatorController> ReadController(JsonAssetReader& json, const Json& object,
                                                 const std::string& path) {
  if (!json.Object(object, path)) return std::nullopt;
  const std::size_t before = json.errorCount();
  AnimatorController controller;
  if (const Json* triggers = json.Member(object, path, "triggers", false)) {
    const std::string triggers_path = JsonAssetReader::Join(path, "triggers");
    if (json.Object(*triggers, triggers_path)) {
      // Trigger clips and the start clip are read as playing once; only the idle clip is read as
      // looping, and so only it must have a length above zero.
      for (const auto& [name, clip] : triggers->items()) {
        if (std::optional<AnimationClip> read =
                ReadClip(json, clip, JsonAssetReader::Join(triggers_path, name), false))
          controller.triggers.emplace(name, std::move(*read));
      }
    }
  }
  if (const Json* start = json.Member(object, path, "start", false))
    controller.start = ReadClip(json, *start, JsonAssetReader::Join(path, "start"), false);
  if (const Json* idle = json.Member(object, path, "idle", false))
    controller.idle = ReadClip(json, *idle, JsonAssetReader::Join(path, "idle"), true);
  for (const auto& [key, value] : object.items()) {
    if (key != "triggers" && key != "start" && key != "idle")
      json.Error(JsonAssetReader::Join(path, key), "unknown field");
  }
  // One bad clip costs the whole controller, so an animator never runs with some of its triggers
  // silently gone.
  if (json.errorCount() != before) return std::nullopt;
  return controller;
}

// Reports each track whose target is not found from the animator's object, and goes on after a
// miss so that one run shows them all.
void CheckParts(const Animator& animator, const AnimationClip& clip, const std::string& where,
                std::vector<AssetProblem>& errors) {
  for (const AnimationTrack& track : clip.tracks) {
    if (FindByPath(animator.gameObject(), track.target)) continue;
    errors.push_back({std::string(kAnimationsFile), where,
                      "moves \"" + track.target + "\", which \"" + animator.gameObject().name() +
                          "\" does not have"});
  }
}

}  // namespace

AnimationLibrary AnimationLibraryReader::Parse(std::string_view text,
                                               std::vector<AssetProblem>& errors) {
  JsonAssetReader json(std::string(kAnimationsFile), errors);
  AnimationLibrary::Controllers controllers;
  const std::optional<Json> root = json.ParseDocument(text);
  // Without a document the library is empty but usable.
  if (!root) return AnimationLibrary(std::move(controllers));
  const Json* entries = json.Member(*root, "", "controllers");
  if (entries && json.Object(*entries, "/controllers")) {
    for (const auto& [name, entry] : entries->items()) {
      if (std::optional<AnimatorController> controller =
              ReadController(json, entry, JsonAssetReader::Join("/controllers", name)))
        controllers.emplace(name, std::move(*controller));
    }
  }
  return AnimationLibrary(std::move(controllers));
}

AnimationLibrary AnimationLibraryReader::Load(const std::filesystem::path& assets_dir,
                                              std::vector<AssetProblem>& errors) {
  const std::optional<std::string> text = AssetFile::Read(
      assets_dir, kAnimationsFile, "the props' animations are not described", errors);
  if (!text) return AnimationLibrary({});
  return Parse(*text, errors);
}

void AnimationLibraryReader::CheckAnimators(const Scene& scene, const AnimationLibrary& library,
                                            std::vector<AssetProblem>& errors) {
  for (const Animator* animator : scene.FindObjectsOfType<Animator>(true)) {
    if (animator->controller.empty()) continue;
    const std::string where = "/controllers/" + animator->controller;
    // A controller that Parse dropped for its errors is absent from the library too, so the
    // animators naming it are reported here in addition to the original problem.
    const AnimatorController* controller = library.Find(animator->controller);
    if (!controller) {
      errors.push_back({std::string(kAnimationsFile), "",
                        "no controller \"" + animator->controller + "\" for the animator of \"" +
                            animator->gameObject().name() + "\""});
      continue;
    }
    // The trigger name is part of the reported place, as in "/controllers/route_sign/triggers/69
    // Trigger".
    for (const auto& [trigger, clip] : controller->triggers)
      CheckParts(*animator, clip, JsonAssetReader::Join(where + "/triggers", trigger), errors);
    if (controller->start) CheckParts(*animator, *controller->start, where + "/start", errors);
    if (controller->idle) CheckParts(*animator, *controller->idle, where + "/idle", errors);
  }
}

}  // namespace unpark
