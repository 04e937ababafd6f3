#pragma once

// A loaded interstitial advertisement.

#include "platform/ads/full_screen_ad.h"

namespace unpark {

class InterstitialAd : public FullScreenAd {
 public:
  virtual void Show() = 0;
};

}  // namespace unpark
