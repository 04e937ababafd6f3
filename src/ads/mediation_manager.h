#pragma once

// The advertisement manager: loads, keeps and shows a banner, an interstitial after each
// won level, one rewarded placement that serves every reward, and three app-open slots
// shown on return to the foreground. Every state change and SDK event writes its fixed
// line to the debug log.
//
// The ads SDK calls back on threads of its own; every callback is handed to the main
// thread (the scene's main-thread queue, drained once a frame) before it touches a handle
// or the game. A reward is then granted 0.15 s of real time later, by the dispatch.
//
// One full-screen ad at a time: from its show until it closes or fails, other shows and
// loads are refused, game time stands still and the game's sounds and vibrations are
// muted. A placement that is loading is not loaded again over its own handle.
//
// Reward flags: a reward button raises its flag only when a rewarded ad is actually shown,
// and lowers every other, so at most one reward is pending; the reward lowers it. Each
// grant belongs to the advert that earned it: during the hand-over another advert may be
// asked for, and the grant still serves the flag of the advert watched, never the one
// showing now.

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "platform/ads/ad_types.h"
#include "platform/scene/component.h"
#include "platform/time/monotonic_clock.h"

namespace unpark {

class AdsSdk;
class AppOpenAd;
class BannerView;
class FullScreenAd;
class InterstitialAd;
class RewardedAd;

class MediationManager final : public ComponentOf<MediationManager> {
 public:
  // The first manager made; later ones do not replace it.
  static MediationManager* instance;

  // How long a loaded app-open ad may be shown, from its own load.
  static constexpr std::chrono::hours TIMEOUT{4};
  static constexpr float kInterstitialDelay = 3.0f;  // seconds of game time after a win
  static constexpr float kRewardHandOver = 0.15f;    // seconds of real time

  enum class RewardFlag {
    Revive_Level,
    Skip_Level,
    AddMore_Move,
    AddFree_Coins,
    Add_HurdleRemove_Count,
    Add_Hammer_Count,
  };

  bool isRevive_Level = false;
  bool isSkip_Level = false;
  bool isAddMore_Move = false;
  bool isAddFree_Coins = false;
  bool isAdd_HurdleRemove_Count = false;
  bool isAdd_Hammer_Count = false;

  // What a reward button does: shows the rewarded ad and, when it shows, raises `flag`.
  // True when the ad shows.
  bool RequestReward(RewardFlag flag);

  void RequestBannerView();
  void CreateBannerView();
  void ShowBannerAd();
  void HideBannerAd();
  void DestroyBannerAd();

  void RequestInterstitialAd();
  void DestroyInterstitialAd();
  // A routine for this component: 3 s later the interstitial is shown if one is ready.
  Routine Delay();
  void ShowInteresAd();

  void RequestRewardedAd();
  void DestroyRewardedAd();
  // True when the ad shows.
  bool ShowRewardedAd();
  void AllRewardedAds_Success();

  void RequestAppOpenAd_1();
  void RequestAppOpenAd_2();
  void RequestAppOpenAd_3();
  void DestroyAd();
  void DestroyAd_2();
  void DestroyAd_3();
  void ShowAd();
  void OnAppStateChanged(AppState state);

  void LogResponseInfo();
  void LogResponseInterInfoInter();
  void LogResponseInfoRewarded();
  void LogResponseInfoa();

  bool IsFullScreenAdShowing() const { return fullScreenShowing_; }
  bool HasInterstitialAd() const { return _interstitialAd != nullptr; }
  bool HasRewardedAd() const { return _rewardedAd != nullptr; }
  bool HasAppOpenAd(int slot) const;

  MediationManager();
  ~MediationManager() override;
  MediationManager(const MediationManager& other);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  struct AppOpenSlot {
    std::shared_ptr<AppOpenAd> ad;
    bool loading = false;
    MonotonicClock::Duration loadedAt{};
  };

  AdsSdk* Sdk() const;
  const AdUnitIds& UnitIds() const;
  // `work`, to run on the main thread when the SDK calls it from anywhere.
  template <class... Args>
  std::function<void(Args...)> OnMain(std::type_identity_t<std::function<void(Args...)>> work);
  bool RefusedUnderFullScreenAd(const char* what);
  void SetFullScreenAdShowing(bool showing);
  void SubscribeBannerEvents();
  void SubscribeFullScreenEvents(FullScreenAd& ad, const std::string& placement,
                                 std::function<void()> reload, bool reloadBeforeLog);
  void OnInterstitialLoaded(std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error);
  void OnRewardedLoaded(std::shared_ptr<RewardedAd> ad, std::optional<AdError> error);
  void OnReward(const Reward& reward, int show);
  // The dispatch of one earned reward: what `earned` stands for, or whatever is raised for
  // an advert that no reward button asked for.
  void Grant(std::optional<RewardFlag> earned);
  void Raise(RewardFlag flag);
  void RequestAppOpenAd(int slot);
  void DestroyAppOpenAd(int slot);
  void OnAppOpenLoaded(int slot, std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error);
  void GrantSkip();
  void LowerFlags();

  std::unique_ptr<BannerView> _bannerView;
  std::shared_ptr<InterstitialAd> _interstitialAd;
  bool interstitialLoading_ = false;
  std::shared_ptr<RewardedAd> _rewardedAd;
  bool rewardedLoading_ = false;
  // Rewarded adverts shown so far, and the one a reward button asked for and whose reward
  // has not come yet.
  struct AskedReward {
    int show = 0;
    RewardFlag flag = RewardFlag::Revive_Level;
  };
  int rewardedShows_ = 0;
  std::optional<AskedReward> askedFor_;
  std::array<AppOpenSlot, 3> appOpen_;
  bool fullScreenShowing_ = false;
  float timeScaleBefore_ = 1.0f;
  int appStateSubscription_ = 0;
};

}  // namespace unpark
