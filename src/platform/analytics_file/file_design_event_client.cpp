/*
 * Builds each design event as an ordered JSON object, so its keys keep the order written here, and
 * queues it on the log.
 */
#include "platform/analytics_file/file_design_event_client.h"

#include <nlohmann/json.hpp>

#include <string>
#include <utility>

#include "platform/analytics_file/analytics_file_log.h"

namespace unpark {

FileDesignEventClient::FileDesignEventClient(std::shared_ptr<AnalyticsFileLog> log)
    : log_(std::move(log)) {}

void FileDesignEventClient::NewDesignEvent(std::string_view name, float value) {
  using Json = nlohmann::ordered_json;
  const Json line{{"time", AnalyticsFileLog::WallTime()},
                  {"client", "design"},
                  {"name", std::string(name)},
                  {"value", value}};
  // An indent of -1 keeps the object on one line, and replace substitutes invalid UTF-8 where dump
  // would otherwise throw.
  log_->Append(line.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace unpark
