#pragma once

// The local design-event client: each event becomes one line of the data directory's
// analytics log:
//
//   {"time":"2025-01-31T18:04:05.123Z","client":"design","name":"GameStart","value":1.0}

#include <memory>

#include "platform/analytics/design_event_client.h"

namespace unpark {

class AnalyticsFileLog;

class FileDesignEventClient final : public DesignEventClient {
 public:
  explicit FileDesignEventClient(std::shared_ptr<AnalyticsFileLog> log);

  void Initialize() override {}
  void NewDesignEvent(std::string_view name, float value) override;

 private:
  std::shared_ptr<AnalyticsFileLog> log_;
};

}  // namespace unpark
