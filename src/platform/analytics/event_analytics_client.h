#pragma once

// The event analytics client, shaped like a mobile analytics SDK: named events with named
// string parameters, a dependency check that completes asynchronously (on a thread of the
// client's choosing), a collection switch and a predefined login event. A scene service.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace unpark {

class Scene;

// What the dependency check found; only `Available` lets the client be used.
enum class DependencyStatus {
  Available = 0,
  UnavailableDisabled = 1,
  UnavailableInvalid = 2,
  UnavailableMissing = 3,
  UnavailablePermission = 4,
  UnavailableUpdateRequired = 5,
  UnavailableUpdating = 6,
  UnavailableOther = 7,
};

using EventParameter = std::pair<std::string, std::string>;

class EventAnalyticsClient {
 public:
  // The name the predefined login event is logged under.
  static constexpr std::string_view kLoginEventName = "login";

  virtual ~EventAnalyticsClient() = default;

  // Checks, and fixes where it can, what the client needs; `done` may run on any thread.
  virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
  // With collection off, events are dropped by the client.
  virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
  virtual void LogEvent(std::string_view name, const std::vector<EventParameter>& parameters) = 0;
  virtual void LogLoginEvent() = 0;

  static EventAnalyticsClient* Of(const Scene& scene);
};

}  // namespace unpark
