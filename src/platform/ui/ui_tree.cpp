/*
 * Flattens the scene's enabled canvases into one list of elements in drawing order. `Collect`
 * sorts the canvases and `Walk` descends each object tree, adding an element per active object
 * with a rectangle; `HitTest` builds the same list and reads it backwards. Nothing is cached, and
 * the elements hold raw pointers into the scene, so use a list before those objects change or go.
 */
#include "platform/ui/ui_tree.h"

#include <algorithm>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_click_handler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace unpark {
namespace {

bool TakesTouches(const GameObject& object, const Image* image, const Text* text) {
  const bool target = (image && image->raycastTarget) || (text && text->raycastTarget) ||
                      !object.GetComponents<PointerClickHandler>().empty();
  return target && CanvasGroup::BlocksRaycastsAt(object);
}

std::array<Vec3, 4> WorldCorners(const Canvas& canvas, const UiRect& rect) {
  // Canvas units relative to the canvas's pivot, which its transform places.
  const auto* own = canvas.gameObject().GetComponent<RectTransform>();
  // For a 100 x 200 canvas with its pivot at 0.5, 0.5 this is (50, 100), so the corner (0, 0)
  // becomes (-50, -100) before the transform.
  const Vec2 pivot = own ? own->pivot * canvas.Size() : Vec2(0.0f);
  const Transform& at = canvas.transform();
  const auto corner = [&](Vec2 point) {
    const Vec2 local = point - pivot;
    return at.TransformPoint(Vec3(local.x, local.y, 0.0f));
  };
  return {corner(rect.min), corner({rect.max().x, rect.min.y}), corner(rect.max()),
          corner({rect.min.x, rect.max().y})};
}

void Walk(const Canvas& canvas, const GameObject& object, int depth, std::vector<UiElement>& out) {
  if (!object.activeInHierarchy()) return;
  // `Collect` gives each enabled canvas its own walk, so going on here would list its elements
  // twice.
  if (depth > 0 && object.GetComponent<Canvas>()) return;  // a canvas of its own
  // An object without a rectangle adds no element, but its children are still walked.
  if (const auto* rect = object.GetComponent<RectTransform>()) {
    UiElement element;
    element.object = &object;
    element.canvas = &canvas;
    element.rect = rect;
    element.depth = depth;
    element.worldSpace = canvas.renderMode == Canvas::RenderMode::kWorldSpace;
    element.screenRect = rect->ScreenRect();
    if (element.worldSpace) element.worldCorners = WorldCorners(canvas, rect->CanvasRect());
    element.image = object.GetComponent<Image>();
    element.text = object.GetComponent<Text>();
    // An image's colour wins over a text's on the same object; with neither, white stays and only
    // the alpha changes.
    if (element.image)
      element.color = element.image->color;
    else if (element.text)
      element.color = element.text->color;
    element.color.a *= CanvasGroup::AlphaOf(object);
    element.blocksTouches = TakesTouches(object, element.image, element.text);
    out.push_back(element);
  }
  const Transform& transform = object.transform();
  for (int i = 0; i < transform.childCount(); ++i) {
    Walk(canvas, transform.GetChild(i).gameObject(), depth + 1, out);
  }
}

}  // namespace

std::vector<UiElement> UiTree::Collect(const Scene& scene) {
  std::vector<Canvas*> canvases = scene.Registered<Canvas>();
  std::erase_if(canvases, [](const Canvas* canvas) { return !canvas->isActiveAndEnabled(); });
  // Stable, so canvases with equal `sortingOrder` keep the order `Registered` gave them.
  std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
    const bool aWorld = a->renderMode == Canvas::RenderMode::kWorldSpace;
    const bool bWorld = b->renderMode == Canvas::RenderMode::kWorldSpace;
    if (aWorld != bWorld) return aWorld;
    return a->sortingOrder < b->sortingOrder;
  });
  std::vector<UiElement> elements;
  for (const Canvas* canvas : canvases) Walk(*canvas, canvas->gameObject(), 0, elements);
  return elements;
}

const GameObject* UiTree::HitTest(const Scene& scene, Vec2 screen) {
  const std::vector<UiElement> elements = Collect(scene);
  for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
    // A world-space `screenRect` is in canvas units and can't be compared with a pixel position.
    if (it->worldSpace || !it->blocksTouches) continue;
    if (it->screenRect.Contains(screen)) return it->object;
  }
  return nullptr;
}

}  // namespace unpark
