#include "analytics/analytics_mediator.h"

namespace unpark {

AnalyticsMediator* AnalyticsMediator::instance = nullptr;

void AnalyticsMediator::Awake() {
  if (!instance) instance = this;
}

void AnalyticsMediator::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void AnalyticsMediator::LogGA_Event(const std::string& info, float Value) {
  events_.push_back({info, Value});
}

}  // namespace unpark
