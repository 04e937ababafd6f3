#pragma once

// The design-event analytics client's front. For now there is no client: every design
// event is recorded, so the level flow and its tests can see what was sent.

#include <string>
#include <vector>

#include "platform/scene/component.h"

namespace unpark {

class AnalyticsMediator final : public ComponentOf<AnalyticsMediator> {
 public:
  struct DesignEvent {
    std::string name;
    float value = 0.0f;
    friend bool operator==(const DesignEvent&, const DesignEvent&) = default;
  };

  // The first mediator made; later ones do not replace it.
  static AnalyticsMediator* instance;

  // Sends the design event `info` with `Value`.
  void LogGA_Event(const std::string& info, float Value);

  const std::vector<DesignEvent>& Events() const { return events_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  std::vector<DesignEvent> events_;
};

}  // namespace unpark
