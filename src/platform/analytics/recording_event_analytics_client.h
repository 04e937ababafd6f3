#pragma once

// An event analytics client that keeps what it was sent, for tests and runs without a data
// directory. Its dependency check answers with a chosen status, at once on the caller's
// thread or later, when the test says so, from a thread of its own.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/analytics/event_analytics_client.h"

namespace unpark {

class RecordingEventAnalyticsClient final : public EventAnalyticsClient {
 public:
  struct Event {
    std::string name;
    std::vector<EventParameter> parameters;
    friend bool operator==(const Event&, const Event&) = default;
  };

  // With `answer_at_once` false the check waits for `CompleteCheck`.
  explicit RecordingEventAnalyticsClient(DependencyStatus status = DependencyStatus::Available,
                                         bool answer_at_once = true);

  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
  void SetAnalyticsCollectionEnabled(bool enabled) override;
  void LogEvent(std::string_view name, const std::vector<EventParameter>& parameters) override;
  void LogLoginEvent() override;

  // Answers a waiting check from a thread of its own, and waits for that thread.
  void CompleteCheck();

  std::vector<Event> Events() const;
  bool CollectionEnabled() const;
  bool CollectionSwitched() const;

  static RecordingEventAnalyticsClient& AddTo(Scene& scene,
                                              DependencyStatus status = DependencyStatus::Available,
                                              bool answer_at_once = true);
  static RecordingEventAnalyticsClient* Of(const Scene& scene);

 private:
  const DependencyStatus status_;
  const bool answer_at_once_;
  mutable std::mutex mutex_;
  std::function<void(DependencyStatus)> waiting_;
  std::vector<Event> events_;
  bool collection_ = true;
  bool collection_switched_ = false;
};

}  // namespace unpark
