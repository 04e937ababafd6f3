#pragma once

// A loaded full-screen advertisement (interstitial, rewarded or app-open), shaped like a
// mobile ads SDK's. Its events come on a thread of the SDK's choosing; set them before the
// ad is shown, on the thread that shows it. An ad shows once.

#include <functional>
#include <optional>

#include "platform/ads/ad_types.h"

namespace unpark {

struct FullScreenAdEvents {
  std::function<void(AdValue)> OnAdPaid;
  std::function<void()> OnAdImpressionRecorded;
  std::function<void()> OnAdClicked;
  std::function<void()> OnAdFullScreenContentOpened;
  std::function<void()> OnAdFullScreenContentClosed;
  std::function<void(AdError)> OnAdFullScreenContentFailed;
};

class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;

  virtual bool CanShowAd() const = 0;
  // Releases the SDK's ad; no event comes after it.
  virtual void Destroy() = 0;
  virtual std::optional<ResponseInfo> GetResponseInfo() const = 0;

  FullScreenAdEvents events;
};

}  // namespace unpark
