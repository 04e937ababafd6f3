/*
 * Reads the interface's sprite looks into a map by name, dropping an entry that has any problem.
 * Load gets the file's text and Parse runs it through ParseNamedLooks, which calls ReadLook for
 * each entry. A file that cannot be read gives an empty map, so callers tell failure from an empty
 * set by the error list.
 */
#include "scene_data/sprite_looks.h"

#include <set>

#include "level/json_asset_reader.h"
#include "scene_data/asset_file.h"
#include "scene_data/named_looks.h"

namespace unpark {
namespace {

using Json = JsonAssetReader::Json;

std::optional<SpriteLook> ReadLook(JsonAssetReader& json, const Json& object,
                                   const std::string& path) {
  if (!json.Object(object, path)) return std::nullopt;
  // The reader is shared by all entries of the file, so its count may already be above zero here.
  const std::size_t before = json.errorCount();
  SpriteLook look;
  const std::pair<const char*, float*> floats[] = {
      {"corner", &look.corner}, {"labelSize", &look.labelSize}, {"inset", &look.inset}};
  for (const auto& [key, field] : floats) {
    if (json.Member(object, path, key, false))
      *field = json.Read<float>(object, path, key).value_or(*field);
  }
  const std::pair<const char*, Color*> colors[] = {
      {"color", &look.color}, {"labelColor", &look.labelColor}, {"insetColor", &look.insetColor}};
  for (const auto& [key, field] : colors) {
    // The fallback only lets reading go on to the next field; an entry with a reported problem is
    // still refused at the end.
    if (const Json* color = json.Member(object, path, key, false))
      *field = json.Colour(*color, JsonAssetReader::Join(path, key)).value_or(*field);
  }
  if (json.Member(object, path, "label", false))
    look.label = json.Read<std::string>(object, path, "label").value_or("");
  for (const auto& [key, value] : object.items()) {
    static const std::set<std::string> kKnown = {"color",      "corner", "label",     "labelSize",
                                                 "labelColor", "inset",  "insetColor"};
    // Catches misspelt keys, which would otherwise leave a default in place unnoticed: "colour" is
    // reported, not ignored.
    if (!kKnown.contains(key)) json.Error(JsonAssetReader::Join(path, key), "unknown field");
  }
  // Both ends of the corner and inset ranges are allowed: a corner of 0.5 passes, 0.6 is refused.
  // labelSize must be above 0 even for a sprite without a label.
  if (look.corner < 0.0f || look.corner > 0.5f || look.labelSize <= 0.0f || look.inset < 0.0f ||
      look.inset > 1.0f) {
    json.Error(path, "corner must be 0 to 0.5, inset 0 to 1 and labelSize more than 0");
  }
  // Decided only after every check, so one load reports all of an entry's problems together.
  if (json.errorCount() != before) return std::nullopt;
  return look;
}

}  // namespace

SpriteLooks::Looks SpriteLooks::Parse(std::string_view text, std::vector<AssetProblem>& errors) {
  return ParseNamedLooks<SpriteLook>(text, kSpritesFile, "sprites", ReadLook, errors);
}

SpriteLooks::Looks SpriteLooks::Load(const std::filesystem::path& assets_dir,
                                     std::vector<AssetProblem>& errors) {
  const std::optional<std::string> text = AssetFile::Read(
      assets_dir, kSpritesFile, "the interface's sprites are not described", errors);
  if (!text) return {};
  return Parse(*text, errors);
}

}  // namespace unpark
