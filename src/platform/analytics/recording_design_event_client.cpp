/*
 * Keeps design events in memory in the order they arrive.
 */
#include "platform/analytics/recording_design_event_client.h"

#include <memory>

#include "platform/scene/scene.h"

namespace unpark {

void RecordingDesignEventClient::NewDesignEvent(std::string_view name, float value) {
  events_.push_back({std::string(name), value});
}

RecordingDesignEventClient& RecordingDesignEventClient::AddTo(Scene& scene) {
  // The service is registered under the interface, so the cast restores the type just created.
  return static_cast<RecordingDesignEventClient&>(
      scene.AddService<DesignEventClient>(std::make_unique<RecordingDesignEventClient>()));
}

RecordingDesignEventClient* RecordingDesignEventClient::Of(const Scene& scene) {
  // Null when the scene's client is of another type.
  return dynamic_cast<RecordingDesignEventClient*>(DesignEventClient::Of(scene));
}

}  // namespace unpark
