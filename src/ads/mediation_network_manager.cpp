/*
 * Starts the ads SDK's initialisation and logs the adapter states it reports. The result goes
 * through the main-thread queue when the scene has one, and straight to LogAdapters otherwise.
 */
#include "ads/mediation_network_manager.h"

#include <string>
#include <utility>

#include "platform/ads/ads_sdk.h"
#include "platform/log/debug_log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/threading/main_thread_queue.h"

namespace unpark {
namespace {

void LogAdapters(const AdsSdk::AdapterStatusMap& statuses) {
  for (const auto& [name, status] : statuses) {
    if (status.state == AdapterState::NotReady) Debug::Log("Adapter: " + name + " not ready.");
    if (status.state == AdapterState::Ready) Debug::Log("Adapter: " + name + " is initialized.");
  }
}

}  // namespace

void MediationNetworkManager::Start() {
  AdsSdk* sdk = AdsSdk::Of(scene());
  if (!sdk) return;
  MainThreadQueue* queue = MainThreadQueue::Of(scene());
  if (!queue) {
    sdk->Initialize(LogAdapters);
    return;
  }
  // Captures the poster and not this component, so logging a late answer does not depend on the
  // component still existing.
  sdk->Initialize([poster = queue->poster()](AdsSdk::AdapterStatusMap statuses) {
    poster.Post([statuses = std::move(statuses)] { LogAdapters(statuses); });
  });
}

}  // namespace unpark
