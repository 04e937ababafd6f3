#pragma once

// The local event analytics client: each event becomes one line of the data directory's
// analytics log, with its wall time and its client:
//
//   {"time":"2025-01-31T18:04:05.123Z","client":"event","name":"TQ_LevelStart_V1",
//    "parameters":{"TQ_Current_Level":"0"}}
//
// Its dependency check answers at once, on the caller's thread: available when the log's
// file could be opened.

#include <atomic>
#include <memory>

#include "platform/analytics/event_analytics_client.h"

namespace unpark {

class AnalyticsFileLog;

class FileEventAnalyticsClient final : public EventAnalyticsClient {
 public:
  explicit FileEventAnalyticsClient(std::shared_ptr<AnalyticsFileLog> log);

  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
  void SetAnalyticsCollectionEnabled(bool enabled) override { collection_ = enabled; }
  void LogEvent(std::string_view name, const std::vector<EventParameter>& parameters) override;
  void LogLoginEvent() override { LogEvent(kLoginEventName, {}); }

 private:
  std::shared_ptr<AnalyticsFileLog> log_;
  std::atomic<bool> collection_{true};
};

}  // namespace unpark
