/*
 * Turns the text of the particle look file into looks by name, taking or refusing each entry as a
 * whole. Load fetches the text and passes it to Parse, where ParseNamedLooks walks the entries and
 * calls ReadLook on each. Problems go to the caller's error list, so a refused entry is missing
 * from the result while its neighbours still come back.
 */
#include "scene_data/particle_looks.h"

#include <set>
#include <string>

#include "level/json_asset_reader.h"
#include "scene_data/asset_file.h"
#include "scene_data/named_looks.h"

namespace unpark {
namespace {

using Json = JsonAssetReader::Json;

constexpr int kMostParticles = 1000;

std::optional<ParticleLook> ReadLook(JsonAssetReader& json, const Json& object,
                                     const std::string& path) {
  if (!json.Object(object, path)) return std::nullopt;
  // Counted before the first field is read, so the comparison at the end sees this entry's
  // problems and not those of entries read earlier.
  const std::size_t before = json.errorCount();
  ParticleLook look;
  const std::pair<const char*, float*> floats[] = {
      {"rate", &look.rate},   {"size", &look.size},     {"grow", &look.grow},
      {"speed", &look.speed}, {"rise", &look.rise},     {"gravity", &look.gravity},
      {"life", &look.life},   {"spread", &look.spread}, {"pull", &look.pull}};
  for (const auto& [key, field] : floats) {
    // A field left out keeps the default ParticleLook gives it.
    if (json.Member(object, path, key, false))
      *field = json.Read<float>(object, path, key).value_or(*field);
  }
  if (json.Member(object, path, "burst", false))
    look.burst = json.Read<int>(object, path, "burst").value_or(0);
  if (const Json* color = json.Member(object, path, "color", false)) {
    look.color = json.Colour(*color, JsonAssetReader::Join(path, "color")).value_or(look.color);
  }
  if (json.Member(object, path, "text", false))
    look.text = json.Read<std::string>(object, path, "text").value_or("");
  for (const auto& [key, value] : object.items()) {
    static const std::set<std::string> kKnown = {"burst", "rate",  "color",  "size",
                                                 "grow",  "speed", "rise",   "gravity",
                                                 "life",  "text",  "spread", "pull"};
    // A new field must be added to kKnown as well as read above, or files that use it are refused
    // here.
    if (!kKnown.contains(key)) json.Error(JsonAssetReader::Join(path, key), "unknown field");
  }
  // Runs on the finished look, defaults included. A burst of 0 passes, a size of 0 does not.
  if (look.burst < 0 || look.rate < 0.0f || look.size <= 0.0f || look.life <= 0.0f ||
      look.spread < 0.0f || look.pull < 0.0f) {
    json.Error(path, "burst, rate, spread and pull must be 0 or more, size and life more than 0");
  }
  // The particles of a frame are counted in whole numbers; far more than a screen shows
  // would leave that count's range.
  if (look.burst > kMostParticles || look.rate > static_cast<float>(kMostParticles)) {
    // The limit itself is allowed: a burst of 1000 passes, 1001 is refused.
    json.Error(path, "burst and rate (a second) must be at most " + std::to_string(kMostParticles));
  }
  if (json.errorCount() != before) return std::nullopt;
  return look;
}

}  // namespace

ParticleLooks::Looks ParticleLooks::Parse(std::string_view text,
                                          std::vector<AssetProblem>& errors) {
  return ParseNamedLooks<ParticleLook>(text, kParticlesFile, "effects", ReadLook, errors);
}

ParticleLooks::Looks ParticleLooks::Load(const std::filesystem::path& assets_dir,
                                         std::vector<AssetProblem>& errors) {
  const std::optional<std::string> text =
      AssetFile::Read(assets_dir, kParticlesFile, "the particle effects are not described", errors);
  if (!text) return {};
  return Parse(*text, errors);
}

}  // namespace unpark
