/*
 * Lays out the title and the tap-to-play text over the lot, brings them in, keeps the text pulsing
 * and fades the panel when play starts. One Init sizes the panel for a level, the other copies the
 * state of another panel. ShowStartPanel leads through the title's fade to GrowIn, which ends by
 * starting Pulse; Pulse runs until the panel is inactive. Opening input depends on the game still
 * being in its start stage.
 */
#include "environment/start_panel.h"

#include <algorithm>

#include "environment/lot_anchor.h"
#include "flow/game_controller.h"
#include "input/ui_touch_handler.h"
#include "level/level.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace unpark {
namespace {

RectTransform* RectOf(const Component* part) {
  return part ? part->gameObject().GetComponent<RectTransform>() : nullptr;
}

void SetSize(const Component* part, Vec2 size) {
  if (RectTransform* rect = RectOf(part)) rect->sizeDelta = size;
}

Vec3 Uniform(float scale) {
  return {scale, scale, scale};
}

}  // namespace

void EnvironmentStartPanel::Init(const Level& level) {
  // FadeOut leaves the group at 0, so a panel used again has to be made visible first.
  if (startCanvasGroup) startCanvasGroup->SetAlpha(1.0f);
  const Vec2Int size = level.Size();
  // The shorter side sets the size of title and text, so they fit a lot of either orientation. A 6
  // by 8 lot gives m = 6: a 600 by 800 canvas, a 600 by 300 title and a 600 by 120 text.
  const auto m = static_cast<float>(std::min(size.x, size.y));
  if (startCanvasRect) startCanvasRect->sizeDelta = Vec2(size) * 100.0f;
  if (startCanvas) PlaceOverLot(startCanvas->transform(), lotAnchor, size);
  SetSize(titleImage, {100.0f * m, 50.0f * m});
  SetSize(tapToPlayText, {100.0f * m, 20.0f * m});
  if (tapToPlayText) {
    const float height = 20.0f * m;
    // The font size follows the text's height and the cast drops the fraction: a height of 120
    // gives 75.6, stored as 75.
    tapToPlayText->fontSize = static_cast<int>(height / 200.0f * 126.0f);
  }
}

void EnvironmentStartPanel::Init(const EnvironmentStartPanel& other) {
  const GameObject* otherCanvas = other.startCanvas ? &other.startCanvas->gameObject() : nullptr;
  // Copies the canvas's own active flag, which is what SetActive sets; PanelActive asks about the
  // whole hierarchy instead.
  if (startCanvas && otherCanvas) startCanvas->gameObject().SetActive(otherCanvas->activeSelf());
  if (startCanvasRect && other.startCanvasRect) {
    startCanvasRect->sizeDelta = other.startCanvasRect->sizeDelta;
  }
  if (startCanvas && other.startCanvas) {
    startCanvas->transform().SetLocalPosition(other.startCanvas->transform().localPosition());
  }
  if (startCanvasGroup && other.startCanvasGroup) {
    startCanvasGroup->SetAlpha(other.startCanvasGroup->alpha());
  }
  if (RectOf(titleImage) && RectOf(other.titleImage)) {
    RectOf(titleImage)->sizeDelta = RectOf(other.titleImage)->sizeDelta;
  }
  if (tapToPlayText && other.tapToPlayText) {
    if (RectOf(tapToPlayText) && RectOf(other.tapToPlayText)) {
      RectOf(tapToPlayText)->sizeDelta = RectOf(other.tapToPlayText)->sizeDelta;
    }
    tapToPlayText->fontSize = other.tapToPlayText->fontSize;
  }
  // Layout and alpha are copied but a running routine is not, so this panel starts its own pulse,
  // and only if it is showing after the copy.
  if (PanelActive()) StartRoutine(Pulse());
}

bool EnvironmentStartPanel::PanelActive() const {
  return startCanvas ? startCanvas->gameObject().activeInHierarchy()
                     : gameObject().activeInHierarchy();
}

void EnvironmentStartPanel::ShowStartPanel() {
  // Both start values are set before any tween begins: the title fades in from 0 and the text
  // stays at scale 0 until GrowIn.
  if (titleImage) titleImage->SetAlpha(0.0f);
  if (tapToPlayText) tapToPlayText->transform().SetLocalScale(Uniform(0.0f));
  if (!titleImage) {
    if (GameController::StartStage()) UITouchHandler::SetEnabled(true);
    return;
  }
  scene().tweens().Fade(*titleImage, 1.0f, kTitleFade).SetEase(Ease::Linear).OnComplete([this] {
    // Play pressed meanwhile has closed input until its own bounce-in is done.
    if (GameController::StartStage()) UITouchHandler::SetEnabled(true);
    GrowIn();
  });
}

// Grows the text to full size, with BackOut passing it slightly before settling, then shrinks it
// to shrinkageScale, the scale at which each pulse also ends, so Pulse takes over without a jump.
// The panel may be hidden while a tween runs, so each callback checks it again before going on.
void EnvironmentStartPanel::GrowIn() {
  if (!tapToPlayText) return;
  Transform& text = tapToPlayText->transform();
  scene()
      .tweens()
      .Scale(text, Uniform(1.0f), kTextGrowIn)
      .SetEase(Ease::BackOut)
      .OnComplete([this, &text] {
        if (!PanelActive()) return;
        scene()
            .tweens()
            .Scale(text, Uniform(shrinkageScale), shrinkageDuration / 2.0f)
            .SetEase(Ease::SineOut)
            .OnComplete([this] {
              if (PanelActive()) StartRoutine(Pulse());
            });
      });
}

// Each wait lasts as long as the tween before it, so growing and shrinking follow one another
// without overlap. The panel is checked once per round, so a round in progress when it is hidden
// still plays to its end.
Routine EnvironmentStartPanel::Pulse() {
  while (tapToPlayText && PanelActive()) {
    Transform& text = tapToPlayText->transform();
    scene().tweens().Scale(text, Uniform(growthScale), growthDuration).SetEase(growthEasing);
    co_await wait_seconds(growthDuration);
    scene()
        .tweens()
        .Scale(text, Uniform(shrinkageScale), shrinkageDuration)
        .SetEase(shrinkageEasing);
    co_await wait_seconds(shrinkageDuration);
  }
}

// Changes only the group's alpha; the canvas stays active, so this alone does not end Pulse.
void EnvironmentStartPanel::FadeOut(float blendDuration) {
  if (!startCanvasGroup) return;
  scene().tweens().Fade(*startCanvasGroup, 0.0f, blendDuration).SetEase(Ease::Linear);
}

void EnvironmentStartPanel::RemapReferences(const CloneMap& map) {
  map.Remap(startCanvas);
  map.Remap(startCanvasGroup);
  map.Remap(startCanvasRect);
  map.Remap(titleImage);
  map.Remap(tapToPlayText);
}

// ---- Scene data ----

const ComponentFields& EnvironmentStartPanel::Fields() {
  using P = EnvironmentStartPanel;
  // lotAnchor goes through a setter instead of a member pointer; PlaceOverLot takes it as an
  // optional and leaves the canvas where the scene put it when there is none.
  static const ComponentFields fields{
      field::Reference("startCanvas", &P::startCanvas),
      field::Reference("startCanvasGroup", &P::startCanvasGroup),
      field::Reference("startCanvasRect", &P::startCanvasRect),
      field::Reference("titleImage", &P::titleImage),
      field::Reference("tapToPlayText", &P::tapToPlayText),
      field::Vector<P>("lotAnchor", [](P& panel, const Vec3& at) { panel.lotAnchor = at; }),
      field::Number("growthDuration", &P::growthDuration).Positive(),
      field::Number("shrinkageDuration", &P::shrinkageDuration).Positive(),
      field::Number("growthScale", &P::growthScale).Positive(),
      field::Number("shrinkageScale", &P::shrinkageScale).Positive(),
      field::Easing("growthEasing", &P::growthEasing),
      field::Easing("shrinkageEasing", &P::shrinkageEasing),
  };
  return fields;
}

}  // namespace unpark
