#pragma once

// An ad network that runs on this machine: it fills loads with test advertisements,
// after the configured latency and at the configured fill rate, shows them for the
// configured duration, and fails where failures are injected. Its clock is the scene's
// real (unscaled) time, stepped at the input step of each frame, so a paused game still
// sees an ad run out; what falls due is delivered in order, on a worker thread of its own
// (waiting for it, so a run stays repeatable) or, when configured, on the main thread.
//
// While an ad shows, `Showing` tells the window what to draw (a full-screen overlay
// labelled as a test advertisement, with a countdown and a close button); `CloseShowingAd`
// is its close button. A rewarded ad closed before the end grants nothing.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "platform/ads/ad_network_settings.h"
#include "platform/ads/ads_sdk.h"
#include "platform/scene/scene_system.h"
#include "platform/time/game_time.h"

namespace unpark {

class SimulatedAdNetwork final : public AdsSdk, public SceneSystem {
 public:
  struct ShowingAd {
    AdFormat format = AdFormat::Interstitial;
    double secondsLeft = 0.0;
  };

  explicit SimulatedAdNetwork(AdNetworkSettings settings);
  ~SimulatedAdNetwork() override;
  SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
  SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

  void Initialize(std::function<void(AdapterStatusMap)> done) override;
  std::unique_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size,
                                               AdPosition position) override;
  void LoadInterstitialAd(const std::string& unitId, LoadCallback<InterstitialAd> done) override;
  void LoadRewardedAd(const std::string& unitId, LoadCallback<RewardedAd> done) override;
  void LoadAppOpenAd(const std::string& unitId, LoadCallback<AppOpenAd> done) override;
  int SubscribeAppStateChanged(std::function<void(AppState)> changed) override;
  void UnsubscribeAppStateChanged(int subscription) override;
  void NotifyAppStateChanged(AppState state) override;

  std::optional<ShowingAd> Showing() const;
  void CloseShowingAd();
  const AdNetworkSettings& settings() const { return settings_; }

  // Steps the network's clock to the scene's real time and delivers what is due.
  void ProcessInput(Scene& scene) override;
  // The same without a scene, for tests of the network alone.
  void AdvanceTo(Ticks realTime);

  // Used by the network's ads.
  struct Show;
  void StartShow(std::shared_ptr<Show> show);
  void After(double seconds, std::function<void()> work);
  bool FillsLoad(AdFormat format, const std::string& unitId, std::optional<AdError>& error);
  bool FailsShow(AdFormat format);
  // True with probability `chance`, from the network's own random source.
  bool Roll(double chance);
  std::string NextResponseId();

 private:
  struct Due {
    Ticks at = 0;
    std::uint64_t order = 0;
    std::function<void()> work;
  };
  template <class Ad, class Simulated>
  void Load(AdFormat format, const std::string& unitId, LoadCallback<Ad> done);
  void Deliver(std::vector<std::function<void()>> batch);
  void RunWorker();
  void EndShow();

  const AdNetworkSettings settings_;
  mutable std::mutex mutex_;
  Ticks now_ = 0;
  std::uint64_t next_order_ = 0;
  std::vector<Due> due_;
  std::mt19937 random_;
  std::uint64_t next_response_ = 1;
  std::map<int, std::function<void(AppState)>> app_state_subscribers_;
  int next_subscription_ = 1;
  std::shared_ptr<Show> showing_;
  Ticks show_ends_ = 0;

  // The worker and the one batch it runs at a time.
  std::mutex worker_mutex_;
  std::condition_variable worker_wake_;
  std::condition_variable worker_done_;
  std::vector<std::function<void()>> worker_batch_;
  bool worker_busy_ = false;
  bool worker_stopping_ = false;
  std::thread worker_;
};

}  // namespace unpark
