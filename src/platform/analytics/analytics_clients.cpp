/*
 * Looks up each analytics client among the scene's services by its abstract interface, whichever
 * implementation was added.
 */
#include "platform/analytics/design_event_client.h"
#include "platform/analytics/event_analytics_client.h"
#include "platform/scene/scene.h"

namespace unpark {

EventAnalyticsClient* EventAnalyticsClient::Of(const Scene& scene) {
  return scene.FindService<EventAnalyticsClient>();
}

DesignEventClient* DesignEventClient::Of(const Scene& scene) {
  return scene.FindService<DesignEventClient>();
}

}  // namespace unpark
