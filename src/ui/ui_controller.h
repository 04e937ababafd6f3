#pragma once

// The front of the in-game HUD: the level-number text and the replay and skip buttons.
// Until the HUD exists every request is recorded, in order, so the level flow and its
// tests can see what the HUD was asked to show.

#include <string>
#include <vector>

#include "platform/scene/component.h"

namespace unpark {

class UIController final : public ComponentOf<UIController> {
 public:
  struct Call {
    std::string name;
    int value = 0;  // the level number, or 1 / 0 for shown / hidden
    friend bool operator==(const Call&, const Call&) = default;
  };

  static UIController* instance;

  // The level-number text for level number `level`.
  static void SetLevel(int level);
  static void SetReplayButtonVisibility(bool isShown);
  static void SetSkipButtonVisibility(bool isShown);

  static const std::vector<Call>& Calls() { return calls_; }
  // The value of the last request named `name`, or −1 when there was none.
  static int LastValue(const std::string& name);
  static void ClearCalls() { calls_.clear(); }

  void Start() override { instance = this; }
  void OnDestroy() override;

 private:
  static inline std::vector<Call> calls_;
};

}  // namespace unpark
