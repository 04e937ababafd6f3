/*
 * Turns the panels' JSON text into PanelLook values. Load fetches the text and hands it to Parse,
 * which walks the panels and their elements; ReadElement decides what kind an element is, and
 * ReadOptional fills in the members that suit every kind. They share one JsonAssetReader that
 * writes to the caller's error list, so reading goes on after a problem and a single pass can
 * report several. An element that caused a problem is dropped, while its panel and its neighbours
 * stay.
 */
#include "game/panel_layout.h"

#include "game/asset_file.h"
#include "level/json_asset_reader.h"

namespace unpark {
namespace {

using Json = JsonAssetReader::Json;

// Both numbers are read before either is tested, so a pair with two bad coordinates has both
// looked at in one pass.
std::optional<Vec2> Pair(JsonAssetReader& json, const Json& value, const std::string& path) {
  if (!value.is_array() || value.size() != 2) {
    json.Error(path, "must be [x, y]");
    return std::nullopt;
  }
  const auto x = json.Float(value[0], JsonAssetReader::Join(path, 0));
  const auto y = json.Float(value[1], JsonAssetReader::Join(path, 1));
  if (!x || !y) return std::nullopt;
  return Vec2{*x, *y};
}

// A member that is absent or unreadable leaves the default from PanelElement in place. Nothing is
// returned: ReadElement learns of a failure here from the reader's error count, so this must run
// before that count is compared.
void ReadOptional(JsonAssetReader& json, const Json& object, const std::string& path,
                  PanelElement& element) {
  if (const Json* color = json.Member(object, path, "color", false)) {
    if (auto value = json.Colour(*color, JsonAssetReader::Join(path, "color")))
      element.color = *value;
  }
  if (const Json* corner = json.Member(object, path, "corner", false)) {
    if (auto value = json.Float(*corner, JsonAssetReader::Join(path, "corner")))
      element.corner = *value;
  }
  if (const Json* bold = json.Member(object, path, "bold", false)) {
    if (bold->is_boolean()) {
      element.bold = bold->get<bool>();
    } else {
      json.Error(JsonAssetReader::Join(path, "bold"), "must be true or false");
    }
  }
  // Both are kept as plain paths here. PanelPainter's constructor looks them up in the scene, so a
  // path that names nothing is not noticed while parsing.
  for (auto [key, field] :
       {std::pair{"button", &element.button}, {"shownWith", &element.shownWith}}) {
    if (const Json* value = json.Member(object, path, key, false)) {
      if (auto text = json.String(*value, JsonAssetReader::Join(path, key))) *field = *text;
    }
  }
  if (const Json* pulse = json.Member(object, path, "pulse", false)) {
    if (auto value = json.Vector(*pulse, JsonAssetReader::Join(path, "pulse")))
      element.pulse = *value;
  }
}

std::optional<PanelElement> ReadElement(JsonAssetReader& json, const Json& object,
                                        const std::string& path) {
  if (!json.Object(object, path)) return std::nullopt;
  // The list may already hold problems of earlier elements, so only a rise above this count means
  // that this element is bad.
  const std::size_t before = json.errorCount();
  PanelElement element;
  // The first of "rect", "fill" and "text" that is present decides the kind, and the later ones
  // are not read: an element with both "rect" and "text" becomes a rectangle.
  if (const Json* rect = json.Member(object, path, "rect", false)) {
    const std::string at = JsonAssetReader::Join(path, "rect");
    if (!rect->is_array() || rect->size() != 4) {
      json.Error(at, "must be [x, y, width, height]");
    } else {
      float v[4] = {};
      for (std::size_t i = 0; i < 4; ++i)
        v[i] = json.Float((*rect)[i], JsonAssetReader::Join(at, i)).value_or(0.0f);
      element.at = {v[0], v[1]};
      element.size = {v[2], v[3]};
    }
  } else if (const Json* fill = json.Member(object, path, "fill", false)) {
    // Only true is accepted. Writing "fill": false is reported as a problem and does not mean an
    // ordinary rectangle.
    element.fill = fill->is_boolean() && fill->get<bool>();
    if (!element.fill) json.Error(JsonAssetReader::Join(path, "fill"), "must be true when given");
  } else if (const Json* text = json.Member(object, path, "text", false)) {
    element.isText = true;
    element.text = json.String(*text, JsonAssetReader::Join(path, "text")).value_or("");
    if (auto at = json.Member(object, path, "at"))
      element.at = Pair(json, *at, JsonAssetReader::Join(path, "at")).value_or(Vec2{0.5f});
    if (auto size = json.Read<float>(object, path, "size")) element.textSize = *size;
  } else {
    json.Error(path, "an element needs a \"rect\", \"fill\" or a \"text\"");
  }
  ReadOptional(json, object, path, element);
  // Compared last, after the optional members, so a wrong "bold" drops an element just as a wrong
  // "rect" does.
  if (json.errorCount() != before) return std::nullopt;
  return element;
}

}  // namespace

// Panels and elements keep the order of the file, which PanelPainter uses as the drawing order. If
// the second of three elements is bad, the panel comes back with the other two.
std::vector<PanelLook> PanelLayout::Parse(std::string_view text,
                                          std::vector<AssetProblem>& errors) {
  JsonAssetReader json(std::string(kPanelsFile), errors);
  std::vector<PanelLook> panels;
  const std::optional<Json> root = json.ParseDocument(text);
  if (!root) return panels;
  const Json* list = json.Array(*root, "", "panels");
  if (!list) return panels;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const std::string path = JsonAssetReader::Join("/panels", i);
    const Json& entry = (*list)[i];
    if (!json.Object(entry, path)) continue;
    PanelLook panel;
    // An unnamed panel still has its elements read, so their problems are reported too; the test
    // at the end of the loop then leaves the panel out.
    panel.object = json.Read<std::string>(entry, path, "object").value_or("");
    if (const Json* elements = json.Array(entry, path, "elements")) {
      for (std::size_t e = 0; e < elements->size(); ++e) {
        const std::string at = JsonAssetReader::Join(JsonAssetReader::Join(path, "elements"), e);
        if (auto element = ReadElement(json, (*elements)[e], at))
          panel.elements.push_back(*element);
      }
    }
    if (!panel.object.empty()) panels.push_back(std::move(panel));
  }
  return panels;
}

// Without a text there is nothing to parse, and the result is an empty list, the same as for a
// file whose root cannot be read.
std::vector<PanelLook> PanelLayout::Load(const std::filesystem::path& assets_dir,
                                         std::vector<AssetProblem>& errors) {
  const std::optional<std::string> text =
      AssetFile::Read(assets_dir, kPanelsFile, "the interface panels are not described", errors);
  if (!text) return {};
  return Parse(*text, errors);
}

}  // namespace unpark
