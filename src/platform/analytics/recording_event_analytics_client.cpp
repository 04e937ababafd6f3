/*
 * Records analytics events in memory and lets the caller decide when the dependency check is
 * answered. A check is either answered inside the call or parked in `waiting_` until
 * `CompleteCheck`. `mutex_` guards the parked callback, the events and the collection switch,
 * since callbacks may arrive on another thread.
 */
#include "platform/analytics/recording_event_analytics_client.h"

#include <memory>
#include <thread>
#include <utility>

#include "platform/scene/scene.h"

namespace unpark {

RecordingEventAnalyticsClient::RecordingEventAnalyticsClient(DependencyStatus status,
                                                             bool answer_at_once)
    : status_(status), answer_at_once_(answer_at_once) {}

void RecordingEventAnalyticsClient::CheckAndFixDependenciesAsync(
    std::function<void(DependencyStatus)> done) {
  if (answer_at_once_) {
    done(status_);
    return;
  }
  const std::lock_guard lock(mutex_);
  // Holds one callback; a further check replaces it.
  waiting_ = std::move(done);
}

void RecordingEventAnalyticsClient::CompleteCheck() {
  std::function<void(DependencyStatus)> done;
  {
    const std::lock_guard lock(mutex_);
    // Taken out under the lock, so each check is answered once, and called without it, so the
    // callback can log events.
    done.swap(waiting_);
  }
  if (!done) return;
  // Capturing by reference works because `join` keeps `done` alive until the thread ends.
  std::thread([&] { done(status_); }).join();
}

void RecordingEventAnalyticsClient::SetAnalyticsCollectionEnabled(bool enabled) {
  const std::lock_guard lock(mutex_);
  collection_ = enabled;
  // Tells an explicit switch from the default, which is also on.
  collection_switched_ = true;
}

void RecordingEventAnalyticsClient::LogEvent(std::string_view name,
                                             const std::vector<EventParameter>& parameters) {
  const std::lock_guard lock(mutex_);
  if (collection_) events_.push_back({std::string(name), parameters});
}

void RecordingEventAnalyticsClient::LogLoginEvent() {
  // Goes through `LogEvent`, so the collection switch applies here too.
  LogEvent(kLoginEventName, {});
}

std::vector<RecordingEventAnalyticsClient::Event> RecordingEventAnalyticsClient::Events() const {
  const std::lock_guard lock(mutex_);
  // Returns a copy, so the caller can read it while logging goes on.
  return events_;
}

bool RecordingEventAnalyticsClient::CollectionEnabled() const {
  const std::lock_guard lock(mutex_);
  return collection_;
}

bool RecordingEventAnalyticsClient::CollectionSwitched() const {
  const std::lock_guard lock(mutex_);
  return collection_switched_;
}

RecordingEventAnalyticsClient& RecordingEventAnalyticsClient::AddTo(Scene& scene,
                                                                    DependencyStatus status,
                                                                    bool answer_at_once) {
  return static_cast<RecordingEventAnalyticsClient&>(scene.AddService<EventAnalyticsClient>(
      std::make_unique<RecordingEventAnalyticsClient>(status, answer_at_once)));
}

RecordingEventAnalyticsClient* RecordingEventAnalyticsClient::Of(const Scene& scene) {
  // Null when the scene's client is not a recording one.
  return dynamic_cast<RecordingEventAnalyticsClient*>(EventAnalyticsClient::Of(scene));
}

}  // namespace unpark
