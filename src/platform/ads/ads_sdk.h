#pragma once

// A mobile advertising SDK with mediation, by kind: initialisation with the status of each
// mediated adapter; banner views; interstitial, rewarded and app-open ads loaded with a
// callback that gets the ad or an error; and an app-state notifier. Every callback may
// come on a thread of the SDK's own, as real SDKs do. A scene service.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/ad_types.h"

namespace unpark {

class AppOpenAd;
class BannerView;
class InterstitialAd;
class RewardedAd;
class Scene;

class AdsSdk {
 public:
  using AdapterStatusMap = std::map<std::string, AdapterStatus>;
  template <class Ad>
  using LoadCallback = std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)>;

  virtual ~AdsSdk() = default;

  virtual void Initialize(std::function<void(AdapterStatusMap)> done) = 0;
  virtual std::unique_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size,
                                                       AdPosition position) = 0;
  virtual void LoadInterstitialAd(const std::string& unitId, LoadCallback<InterstitialAd> done) = 0;
  virtual void LoadRewardedAd(const std::string& unitId, LoadCallback<RewardedAd> done) = 0;
  virtual void LoadAppOpenAd(const std::string& unitId, LoadCallback<AppOpenAd> done) = 0;

  // The app-state notifier: a subscription id, to unsubscribe with.
  virtual int SubscribeAppStateChanged(std::function<void(AppState)> changed) = 0;
  virtual void UnsubscribeAppStateChanged(int subscription) = 0;
  // Told by the platform (the window's focus, the runner's commands) when the app goes to
  // the background or comes back.
  virtual void NotifyAppStateChanged(AppState state) = 0;

  static AdsSdk* Of(const Scene& scene);
};

}  // namespace unpark
