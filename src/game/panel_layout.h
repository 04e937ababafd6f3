#pragma once

// How the interface panels look, from `ui/panels.json` in the assets directory:
//
//   { "format": 1,
//     "panels": [
//       { "object": "/UI/StartPanel",
//         "elements": [
//           { "rect": [0.5, 0.7, 0.8, 0.3], "color": [0, 0, 0, 0.6], "corner": 0.03 },
//           { "text": "UNPARK", "at": [0.5, 0.7], "size": 0.14, "bold": true,
//             "color": [1, 0.8, 0.2, 1], "pulse": [0.9, 1.1, 1.2] },
//           { "fill": true, "color": [0, 0, 0, 0], "button": "PlayButton" } ] } ] }
//
// A panel is drawn while its scene object is active, faded by the alpha of the canvas
// groups on it and above it. Positions ("rect" centre, "at") are fractions of the
// screen from the bottom-left corner; sizes ("rect" width and height, text "size") are
// fractions of the screen width (of a 9 : 16 screen's width on a wider screen), so shapes
// keep their proportions on any screen. "corner" is such a fraction too. A rectangle with
// "fill": true covers the whole screen instead (a dimmed backdrop, a tap-anywhere button). An
// element with "button" (a path below the panel's object) is that button's touch area and shows
// only while the button's object is active; "shownWith" does the same for any object. Texts may
// carry
// "{level}", "{coins}" and "{reward}". "pulse" is [smallest, largest scale, seconds].

#include <filesystem>
#include <string>
#include <vector>

#include "core/types.h"
#include "level/asset_problem.h"

namespace unpark {

inline constexpr std::string_view kPanelsFile = "ui/panels.json";

struct PanelElement {
  bool isText = false;
  Vec2 at{0.5f};
  Vec2 size{0.0f};
  bool fill = false;  // a rectangle over the whole screen, whatever its shape
  float textSize = 0.05f;
  float corner = 0.0f;
  Color color = Color::White();
  std::string text;
  bool bold = false;
  std::string button;     // below the panel's object; empty for none
  std::string shownWith;  // below the panel's object; empty for always
  Vec3 pulse{1.0f, 1.0f, 0.0f};
};

struct PanelLook {
  std::string object;  // a path from the scene's root objects
  std::vector<PanelElement> elements;
};

class PanelLayout {
 public:
  // Every problem of the file goes to `errors`; the panels that read cleanly come back.
  static std::vector<PanelLook> Load(const std::filesystem::path& assets_dir,
                                     std::vector<AssetProblem>& errors);
  static std::vector<PanelLook> Parse(std::string_view text, std::vector<AssetProblem>& errors);
};

}  // namespace unpark
