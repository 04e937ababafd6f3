/*
 * Looks the ads SDK up among the scene's services.
 */
#include "platform/ads/ads_sdk.h"

#include "platform/scene/scene.h"

namespace unpark {

AdsSdk* AdsSdk::Of(const Scene& scene) {
  return scene.FindService<AdsSdk>();
}

}  // namespace unpark
