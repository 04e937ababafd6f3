/*
 * Turns each event into one ordered JSON line and queues it on the log, unless collection is
 * switched off. The login event takes the same path through LogEvent, with no parameters.
 */
#include "platform/analytics_file/file_event_analytics_client.h"

#include <nlohmann/json.hpp>

#include <string>
#include <utility>

#include "platform/analytics_file/analytics_file_log.h"

namespace unpark {

FileEventAnalyticsClient::FileEventAnalyticsClient(std::shared_ptr<AnalyticsFileLog> log)
    : log_(std::move(log)) {}

void FileEventAnalyticsClient::CheckAndFixDependenciesAsync(
    std::function<void(DependencyStatus)> done) {
  done(log_->opened() ? DependencyStatus::Available : DependencyStatus::UnavailablePermission);
}

void FileEventAnalyticsClient::LogEvent(std::string_view name,
                                        const std::vector<EventParameter>& parameters) {
  using Json = nlohmann::ordered_json;
  if (!collection_) return;
  // Made an object from the start, so an event without parameters writes {} and not null.
  Json values = Json::object();
  // A repeated key keeps its first place but takes the last value: a=1, b=2, a=3 gives a=3, b=2.
  for (const auto& [key, value] : parameters) values[key] = value;
  const Json line{{"time", AnalyticsFileLog::WallTime()},
                  {"client", "event"},
                  {"name", std::string(name)},
                  {"parameters", values}};
  // Names and values come from the game, but a damaged string must not break the log.
  log_->Append(line.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace unpark
