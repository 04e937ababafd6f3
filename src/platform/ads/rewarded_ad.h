#pragma once

// A loaded rewarded advertisement: `onReward` comes, on the SDK's thread, when the player
// has watched it to the end.

#include <functional>

#include "platform/ads/full_screen_ad.h"

namespace unpark {

class RewardedAd : public FullScreenAd {
 public:
  virtual void Show(std::function<void(Reward)> onReward) = 0;
};

}  // namespace unpark
