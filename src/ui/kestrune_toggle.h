#pragma once

// A two-state image toggle for the game's screens: its image shows one sprite for on and
// another for off. A click flips it when interactable. `onValueChange` runs with every
// click; setting `Value` from code runs it too, unless the toggle is `clickOnly`. Its
// bindings read the new state from `Value`.

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"
#include "platform/ui/pointer_click_handler.h"

namespace unpark {

class Image;

class KestruneToggle final : public ComponentOf<KestruneToggle>, public PointerClickHandler {
 public:
  static const ComponentFields& Fields();

  // Scene data.
  std::string trueSprite;
  std::string falseSprite;
  bool clickOnly = false;
  std::vector<std::function<void()>> onValueChange;

  bool Value() const { return value_; }
  // Raises the change event even when `v` equals the old state (not when `clickOnly`).
  void SetValue(bool v);
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable) { interactable_ = interactable; }

  bool OnPointerClick() override;

  void Awake() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  void ShowSprite();
  void RaiseChange();

  bool value_ = true;
  bool interactable_ = true;
  Image* image_ = nullptr;
};

}  // namespace unpark
