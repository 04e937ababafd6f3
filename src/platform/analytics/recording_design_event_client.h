#pragma once

// A design-event client that keeps what it was sent, for tests and runs without a data
// directory.

#include <string>
#include <vector>

#include "platform/analytics/design_event_client.h"

namespace unpark {

class RecordingDesignEventClient final : public DesignEventClient {
 public:
  struct Event {
    std::string name;
    float value = 0.0f;
    friend bool operator==(const Event&, const Event&) = default;
  };

  void Initialize() override { ++initializations_; }
  void NewDesignEvent(std::string_view name, float value) override;

  const std::vector<Event>& Events() const { return events_; }
  int Initializations() const { return initializations_; }

  static RecordingDesignEventClient& AddTo(Scene& scene);
  static RecordingDesignEventClient* Of(const Scene& scene);

 private:
  std::vector<Event> events_;
  int initializations_ = 0;
};

}  // namespace unpark
