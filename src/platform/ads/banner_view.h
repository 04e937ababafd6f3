#pragma once

// A banner view of the ads SDK. Its seven events come on a thread of the SDK's choosing;
// set them before the first load.

#include <functional>
#include <optional>

#include "platform/ads/ad_types.h"

namespace unpark {

struct BannerViewEvents {
  std::function<void()> OnBannerAdLoaded;
  std::function<void(AdError)> OnBannerAdLoadFailed;
  std::function<void(AdValue)> OnAdPaid;
  std::function<void()> OnAdImpressionRecorded;
  std::function<void()> OnAdClicked;
  std::function<void()> OnAdFullScreenContentOpened;
  std::function<void()> OnAdFullScreenContentClosed;
};

class BannerView {
 public:
  virtual ~BannerView() = default;

  // Loads an ad with a new request.
  virtual void LoadAd() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Destroy() = 0;
  virtual std::optional<ResponseInfo> GetResponseInfo() const = 0;

  BannerViewEvents events;
};

}  // namespace unpark
