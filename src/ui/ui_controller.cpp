/*
 * Fades by tweening the alpha of one panel image while its canvas is enabled, and passes the HUD
 * calls on to the GameUIController. The static HUD and fade calls find the component through
 * `instance`, which Awake sets and OnDestroy clears. Both kinds of fade end by disabling the
 * canvas, and FadeShown reads that same enabled flag.
 */
#include "ui/ui_controller.h"

#include <utility>

#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "ui/game_ui_controller.h"

namespace unpark {

UIController* UIController::instance = nullptr;

void UIController::Awake() {
  instance = this;
}

void UIController::Start() {
  BlackFadeOut();
}

void UIController::OnDestroy() {
  // Clears only its own registration: if another controller has registered since, that one stays
  // reachable.
  if (instance == this) instance = nullptr;
}

void UIController::RemapReferences(const CloneMap& map) {
  map.Remap(blackFadePanel);
  map.Remap(blackFadeCanvas);
  map.Remap(gameUI);
}

GameUIController* UIController::GameUI() {
  return instance ? instance->gameUI : nullptr;
}

void UIController::SetLevel(int level) {
  if (GameUIController* hud = GameUI()) hud->SetLevelText(level);
}

void UIController::SetReplayButtonVisibility(bool isShown) {
  if (GameUIController* hud = GameUI()) hud->SetReplayButtonVisibility(isShown);
}

void UIController::SetSkipButtonVisibility(bool isShown) {
  if (GameUIController* hud = GameUI()) hud->SetSkipButtonVisibility(isShown);
}

float UIController::SafeAreaTopOffset(const Scene& scene) {
  const Screen* screen = Screen::Of(scene);
  // The difference of two heights, so it doesn't tell where the inset lies: a 2400-pixel screen
  // with a 2250-pixel safe area gives 150.
  return screen ? screen->height() - screen->safeArea().size.y : 0.0f;
}

// ---- Fades ----

void UIController::SetFadeShown(bool shown) {
  if (blackFadeCanvas) blackFadeCanvas->SetEnabled(shown);
}

void UIController::BlackFadeOut() {
  if (!blackFadePanel) return;
  SetFadeShown(true);
  blackFadePanel->color = {0.0f, 0.0f, 0.0f, 1.0f};
  scene().tweens().Fade(*blackFadePanel, 0.0f, kFadeInFromBlack).OnComplete([this] {
    SetFadeShown(false);
  });
}

void UIController::DoHidden(std::function<void()> action) {
  DoHidden(std::move(action), kFadeThroughBlack);
}

bool UIController::FadeShown() {
  return instance && instance->blackFadeCanvas && instance->blackFadeCanvas->enabled();
}

// With no controller or panel the action runs at once, inside this call, so what the caller wants
// done still happens. Otherwise the call returns first and the action runs `fade_seconds` later;
// at 0.3 the whole fade takes about 0.6 s.
void UIController::DoHidden(std::function<void()> action, float fade_seconds) {
  UIController* self = instance;
  if (!self || !self->blackFadePanel) {
    if (action) action();
    return;
  }
  self->SetFadeShown(true);
  TweenManager& tweens = self->scene().tweens();
  tweens.Fade(*self->blackFadePanel, 1.0f, fade_seconds)
      .OnComplete([self, &tweens, fade_seconds, action = std::move(action)] {
        // Runs at full black, and the fade back starts only after it returns. An empty function is
        // skipped, since calling one would throw.
        if (action) action();
        tweens.Fade(*self->blackFadePanel, 0.0f, fade_seconds).OnComplete([self] {
          self->SetFadeShown(false);
        });
      });
}

// ---- Scene data ----

const ComponentFields& UIController::Fields() {
  static const ComponentFields fields{
      field::Reference("blackFadePanel", &UIController::blackFadePanel),
      field::Reference("blackFadeCanvas", &UIController::blackFadeCanvas),
      field::Reference("gameUI", &UIController::gameUI),
  };
  return fields;
}

}  // namespace unpark
