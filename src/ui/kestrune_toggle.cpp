/*
 * Keeps an on/off state, the sprite that shows it and the change bindings in step. Clicks and code
 * both go through SetValue, and `clickOnly` decides whether SetValue or OnPointerClick raises the
 * change.
 */
#include "ui/kestrune_toggle.h"

#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"
#include "platform/ui/image.h"

namespace unpark {

void KestruneToggle::Awake() {
  image_ = gameObject().GetComponent<Image>();
  ShowSprite();
}

void KestruneToggle::RemapReferences(const CloneMap& map) {
  map.Remap(image_);
}

void KestruneToggle::ShowSprite() {
  if (image_) image_->sprite = value_ ? trueSprite : falseSprite;
}

void KestruneToggle::RaiseChange() {
  // Works on a copy, so a binding may alter `onValueChange` without breaking the loop.
  const std::vector<std::function<void()>> bindings = onValueChange;
  for (const auto& binding : bindings) {
    if (binding) binding();
  }
}

void KestruneToggle::SetValue(bool v) {
  // Stored before the bindings run, so they read the new state.
  value_ = v;
  if (!clickOnly) RaiseChange();
  ShowSprite();
}

bool KestruneToggle::OnPointerClick() {
  if (!interactable_ || !isActiveAndEnabled()) return false;
  SetValue(!value_);
  // SetValue stayed silent for a `clickOnly` toggle, so each accepted click raises the change
  // exactly once.
  if (clickOnly) RaiseChange();
  return true;
}

// ---- Scene data ----

const ComponentFields& KestruneToggle::Fields() {
  using K = KestruneToggle;
  static const ComponentFields fields{
      field::Flag<K>("value", [](K& toggle, const bool& v) { toggle.value_ = v; }),
      field::Flag<K>("interactable", [](K& toggle, const bool& v) { toggle.interactable_ = v; }),
      field::Text("trueSprite", &K::trueSprite).NameIn(NameList::Sprite),
      field::Text("falseSprite", &K::falseSprite).NameIn(NameList::Sprite),
      field::Flag("clickOnly", &K::clickOnly),
      field::Actions("onValueChange", &K::onValueChange),
  };
  return fields;
}

}  // namespace unpark
