/*
 * Draws the described panels into the overlay list and finds the button under a point. The
 * constructor turns the layout's paths into object pointers once; Draw and ButtonAt then walk that
 * same list, Draw forwards and ButtonAt backwards, so that what is drawn last is touched first.
 * Both use Shown and RectOf, which keeps the touch areas on the drawn rectangles. The pointers are
 * plain ones, so the scene objects have to outlive the painter, and the screen size must be set
 * before either call for pixels to match the real screen.
 */
#include "game/panel_painter.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/gl/ui_draw_list.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"

namespace unpark {
namespace {

// A panel under this alpha is not drawn at all; one under kTouchable takes no touches.
constexpr float kInvisible = 0.004f;
// Slightly under 1, so a product of alphas that rounding leaves just short of 1 still counts as
// fully shown.
constexpr float kTouchable = 0.99f;

// Goes down one name per pass: "Popup/PlayButton" finds "Popup" first and then "PlayButton" below
// it. A name that is not found ends the walk with null, and an empty path gives `from` itself.
GameObject* Below(GameObject& from, std::string_view path) {
  Transform* at = &from.transform();
  while (!path.empty() && at) {
    const std::size_t slash = path.find('/');
    at = at->Find(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return at ? &at->gameObject() : nullptr;
}

// The first name is looked up in the scene and the rest below it: "/UI/StartPanel" finds "UI",
// then "StartPanel" under it. The leading slash may be left out.
GameObject* FromRoot(const Scene& scene, std::string_view path) {
  if (path.starts_with('/')) path.remove_prefix(1);
  const std::size_t slash = path.find('/');
  // The scene's root objects have names of their own ("UI", "Field").
  GameObject* root = scene.Find(path.substr(0, slash));
  if (!root || slash == std::string_view::npos) return root;
  return Below(*root, path.substr(slash + 1));
}

Color Faded(Color color, float alpha) {
  color.a *= alpha;
  return color;
}

}  // namespace

PanelPainter::PanelPainter(Scene& scene, std::vector<PanelLook> looks, UiDrawList& target,
                           Values values, std::vector<AssetProblem>& errors)
    : target_(target), values_(std::move(values)) {
  for (std::size_t p = 0; p < looks.size(); ++p) {
    const std::string where = "/panels/" + std::to_string(p);
    Panel panel;
    panel.object = FromRoot(scene, looks[p].object);
    if (!panel.object) {
      errors.push_back(
          {std::string(kPanelsFile), where + "/object", "no object \"" + looks[p].object + "\""});
      continue;
    }
    for (std::size_t e = 0; e < looks[p].elements.size(); ++e) {
      Element element{looks[p].elements[e]};
      const std::string at = where + "/elements/" + std::to_string(e);
      // A path that finds nothing leaves the field null, which Shown takes as no condition: the
      // element is still drawn with its panel, but without a button it takes no touches.
      auto resolve = [&](const std::string& path, GameObject*& field, const char* key) {
        if (path.empty()) return;
        field = Below(*panel.object, path);
        if (!field)
          errors.push_back({std::string(kPanelsFile), at + "/" + key,
                            "no object \"" + path + "\" below " + looks[p].object});
      };
      resolve(element.look.button, element.button, "button");
      resolve(element.look.shownWith, element.shownWith, "shownWith");
      // ButtonAt uses the Button component without testing it for null, so it relies on objects
      // that have none being refused here.
      if (element.button && !element.button->GetComponent<Button>()) {
        errors.push_back({std::string(kPanelsFile), at + "/button",
                          "\"" + element.look.button + "\" has no Button"});
        element.button = nullptr;
      }
      panel.elements.push_back(std::move(element));
    }
    panels_.push_back(std::move(panel));
  }
}

// Multiplies the enabled groups from the object up to its root, so two groups at 0.5 give 0.25.
// Groups on objects below the panel's own are not counted.
float PanelPainter::Alpha(const GameObject& object) {
  float alpha = 1.0f;
  for (const Transform* at = &object.transform(); at; at = at->parent()) {
    for (const CanvasGroup* group : at->gameObject().GetComponents<CanvasGroup>()) {
      if (group->enabled()) alpha *= group->alpha();
    }
  }
  return alpha;
}

// Both conditions must hold when both are given; a null pointer sets no condition.
bool PanelPainter::Shown(const Element& element) const {
  if (element.button && !element.button->activeInHierarchy()) return false;
  return !element.shownWith || element.shownWith->activeInHierarchy();
}

// A 540 x 960 screen gives 540, and a taller 1080 x 2400 one gives its width, 1080. A 1920 x 1080
// screen gives 1080 * 9 / 16 = 607.5.
float PanelPainter::Unit() const {
  // The panels are laid out on a portrait screen; a wider one sizes them by its height.
  return std::min(static_cast<float>(screen_.x), static_cast<float>(screen_.y) * 9.0f / 16.0f);
}

// The centre follows the real screen on each axis, but both sizes use Unit, which keeps the
// shape's proportions. On 540 x 960, a centre of (0.5, 0.7) with size (0.8, 0.3) is (270, 672)
// give or take (216, 81): from (54, 591) to (486, 753).
std::pair<Vec2, Vec2> PanelPainter::RectOf(const PanelElement& look) const {
  if (look.fill) return {Vec2(0.0f), Vec2(screen_)};
  const Vec2 center = look.at * Vec2(screen_);
  const Vec2 half = look.size * Unit() * 0.5f;
  return {center - half, center + half};
}

// Elements without a button, and buttons that are hidden, disabled or not interactable, are passed
// over and do not block: the search goes on to whatever lies beneath them. The edges of a
// rectangle count as inside.
GameObject* PanelPainter::ButtonAt(Vec2 point) const {
  for (auto panel = panels_.rbegin(); panel != panels_.rend(); ++panel) {
    if (!panel->object->activeInHierarchy() || Alpha(*panel->object) < kTouchable) continue;
    for (auto element = panel->elements.rbegin(); element != panel->elements.rend(); ++element) {
      if (!element->button || !Shown(*element)) continue;
      const Button* button = element->button->GetComponent<Button>();
      if (!button->interactable || !button->enabled()) continue;
      const auto [low, high] = RectOf(element->look);
      if (glm::all(glm::greaterThanEqual(point, low)) &&
          glm::all(glm::lessThanEqual(point, high))) {
        return element->button;
      }
    }
  }
  return nullptr;
}

// With "level" set to "12", "Level {level}" becomes "Level 12". A brace with no partner or an
// unknown name is copied as it stands, and the scan resumes at the very next character, so a known
// name further on is still replaced. Inserted values are not scanned again.
std::string PanelPainter::Fill(const std::string& text,
                               const std::map<std::string, std::string>& values) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t close = text[i] == '{' ? text.find('}', i) : std::string::npos;
    if (close != std::string::npos) {
      if (auto found = values.find(text.substr(i + 1, close - i - 1)); found != values.end()) {
        out += found->second;
        i = close + 1;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

void PanelPainter::Draw(Scene& scene) {
  // Asked for once per draw, so the texts of one frame agree with each other. Calling an empty
  // std::function would throw, hence the empty map, with which placeholders stay as written.
  const std::map<std::string, std::string> values =
      values_ ? values_() : std::map<std::string, std::string>{};
  const float seconds = scene.time().time();
  const float width = Unit();
  for (const Panel& panel : panels_) {
    if (!panel.object->activeInHierarchy()) continue;
    const float alpha = Alpha(*panel.object);
    if (alpha < kInvisible) continue;
    for (const Element& element : panel.elements) {
      if (!Shown(element)) continue;
      const PanelElement& look = element.look;
      Color color = Faded(look.color, alpha);
      // The null test matters: pressed_ is null while nothing is held, and without the test each
      // element that has no button would match it and be darkened.
      if (element.button && element.button == pressed_)
        color = {color.r * 0.75f, color.g * 0.75f, color.b * 0.75f, color.a};
      if (!look.isText) {
        const auto [low, high] = RectOf(look);
        target_.Add(UiRect{low, high, color, look.corner * width});
        continue;
      }
      float scale = 1.0f;
      // A period of 0, the default, means no pulse and also keeps the division below from being
      // reached. With [0.9, 1.1, 1.2] the scale is 1.0 at 0 s, 1.1 at 0.3 s and 0.9 at 0.9 s.
      if (look.pulse.z > 0.0f) {
        const float wave = 0.5f + 0.5f * std::sin(glm::two_pi<float>() * seconds / look.pulse.z);
        scale = look.pulse.x + (look.pulse.y - look.pulse.x) * wave;
      }
      target_.Add(UiText{Fill(look.text, values), look.at * Vec2(screen_),
                         look.textSize * width * scale, color, look.bold});
    }
  }
}

}  // namespace unpark
