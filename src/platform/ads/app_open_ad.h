#pragma once

// A loaded app-open advertisement, shown when the app comes back to the foreground.

#include "platform/ads/full_screen_ad.h"

namespace unpark {

class AppOpenAd : public FullScreenAd {
 public:
  virtual void Show() = 0;
};

}  // namespace unpark
