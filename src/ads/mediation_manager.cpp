/*
 * Loads, shows and tears down the game's banner, interstitial, rewarded and app open adverts, and
 * pays out what a rewarded advert earns. SDK callbacks pass through OnMain, which brings them to
 * the main thread if the scene has a queue for it, and then store a handle, log an event or hand
 * over a reward. The full-screen placements share one flag that pauses time, mutes sound and
 * refuses further full-screen loads and shows until the advert closes or fails to open. A reward
 * travels from RequestReward through ShowRewardedAd, OnReward and a delayed Grant to
 * AllRewardedAds_Success, which acts on the raised flags.
 */
#include "ads/mediation_manager.h"

#include <sstream>
#include <utility>

#include "audio/game_audio_controller.h"
#include "environment/level_end_screens.h"
#include "flow/game_controller.h"
#include "level/level_controller.h"
#include "level/level_objects_spawner.h"
#include "platform/ads/ads_sdk.h"
#include "platform/ads/app_open_ad.h"
#include "platform/ads/banner_view.h"
#include "platform/ads/interstitial_ad.h"
#include "platform/ads/rewarded_ad.h"
#include "platform/log/debug_log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/threading/main_thread_queue.h"
#include "ui/number_of_tries.h"

namespace unpark {

// Set by the first manager to wake and cleared only when that same manager is destroyed, so it can
// be null between the two.
MediationManager* MediationManager::instance = nullptr;

namespace {

std::string Paid(const std::string& placement, const AdValue& value) {
  return placement + " paid " + std::to_string(value.value) + " " + value.currencyCode + ".";
}

// Works for any handle whose GetResponseInfo gives an optional; a handle without response
// information yields an empty string.
template <class Handle>
std::string ResponseText(const Handle& handle) {
  const std::optional<ResponseInfo> info = handle.GetResponseInfo();
  return info ? info->ToString() : std::string();
}

// A double as the SDK's own log shows it: 1 for 1.0, 2.5 for 2.5.
std::string Amount(double amount) {
  std::ostringstream text;
  // A stream's default of six digits would turn 1234567 into 1.23457e+06. Fifteen digits keep it
  // whole and still print 0.1 as 0.1, where seventeen would show 0.10000000000000001.
  text.precision(15);
  text << amount;
  return text.str();
}

}  // namespace

MediationManager::MediationManager() = default;
MediationManager::~MediationManager() = default;

// A copy keeps the flags; handles belong to the SDK and to one manager only.
MediationManager::MediationManager(const MediationManager& other)
    : ComponentOf(other),
      isRevive_Level(other.isRevive_Level),
      isSkip_Level(other.isSkip_Level),
      isAddMore_Move(other.isAddMore_Move),
      isAddFree_Coins(other.isAddFree_Coins),
      isAdd_HurdleRemove_Count(other.isAdd_HurdleRemove_Count),
      isAdd_Hammer_Count(other.isAdd_Hammer_Count) {}

void MediationManager::Awake() {
  // A later manager leaves the first in place, and Start then returns early for it, so it requests
  // no adverts and takes no app state subscription.
  if (!instance) instance = this;
}

void MediationManager::Start() {
  if (instance != this) return;
  RequestBannerView();
  RequestInterstitialAd();
  RequestRewardedAd();
  RequestAppOpenAd_1();
  RequestAppOpenAd_2();
  RequestAppOpenAd_3();
  if (AdsSdk* sdk = Sdk()) {
    appStateSubscription_ = sdk->SubscribeAppStateChanged(
        OnMain<AppState>([this](AppState state) { OnAppStateChanged(state); }));
  }
}

// Releases what Start and the load callbacks acquired: the subscription first, then each handle
// still held. Zero stands for no subscription.
void MediationManager::OnDestroy() {
  if (AdsSdk* sdk = Sdk(); sdk && appStateSubscription_ != 0) {
    sdk->UnsubscribeAppStateChanged(appStateSubscription_);
  }
  if (_bannerView) _bannerView->Destroy();
  if (_interstitialAd) _interstitialAd->Destroy();
  if (_rewardedAd) _rewardedAd->Destroy();
  for (AppOpenSlot& slot : appOpen_) {
    if (slot.ad) slot.ad->Destroy();
  }
  // An advert may still be up when the manager goes. Its close handler will not run after that, so
  // time scale and sound are restored here, or the scene would stay frozen and muted.
  if (fullScreenShowing_) SetFullScreenAdShowing(false);
  if (instance == this) instance = nullptr;
}

AdsSdk* MediationManager::Sdk() const {
  return AdsSdk::Of(scene());
}

// Falls back to a default-made set of ids when the scene offers none. The fallback is static
// because a reference to it is returned.
const AdUnitIds& MediationManager::UnitIds() const {
  static const AdUnitIds kNone;
  const AdUnitIds* ids = scene().FindService<AdUnitIds>();
  return ids ? *ids : kNone;
}

// Wraps a callback so that the SDK may call it from another thread: the wrapper only posts, and
// the work runs when the queue does. std::type_identity_t keeps Args from being deduced, so each
// caller names them, as in OnMain<AdError>, and can pass a plain lambda.
template <class... Args>
std::function<void(Args...)> MediationManager::OnMain(
    std::type_identity_t<std::function<void(Args...)>> work) {
  MainThreadQueue* queue = MainThreadQueue::Of(scene());
  // Without the queue only an SDK that calls back on the main thread may be used.
  if (!queue) return work;
  return [poster = queue->poster(), alive = gameObject().lifetime(),
          work = std::move(work)](Args... args) {
    // The arguments are copied into the posted task, so a shared_ptr to a new advert keeps it
    // alive until the task runs. The lifetime check comes at run time, not at posting, because the
    // manager may be destroyed in between and most callbacks use its `this`.
    poster.Post([alive, work, args...] {
      if (!alive.expired()) work(args...);
    });
  };
}

// ---- One full-screen ad at a time ----

bool MediationManager::RefusedUnderFullScreenAd(const char* what) {
  // Loads ask this as well as shows, because a request first destroys the handle it holds, which
  // could be the advert now on screen.
  if (!fullScreenShowing_) return false;
  Debug::Log(std::string(what) + " is refused: a full-screen ad is showing.");
  return true;
}

void MediationManager::SetFullScreenAdShowing(bool showing) {
  // Showing an advert sets this before Show, and the opened event sets it again. Without this
  // return the second call would save the paused scale: from a scale of 1, the first call saves 1
  // and sets 0, the second would save 0, and closing would leave the game stopped.
  if (fullScreenShowing_ == showing) return;
  fullScreenShowing_ = showing;
  GameTime& time = scene().time();
  if (showing) {
    timeScaleBefore_ = time.timeScale();
    time.SetTimeScale(0.0f);
  } else {
    time.SetTimeScale(timeScaleBefore_);
  }
  GameAudioController::SetMuted(showing);
}

// Every full-screen placement logs its events in the same words; a close reloads it, a
// failure to open does not.
void MediationManager::SubscribeFullScreenEvents(FullScreenAd& ad, const std::string& placement,
                                                 std::function<void()> reload,
                                                 bool reloadBeforeLog) {
  // The handlers capture the manager, the placement's name and the reload, but not the advert. An
  // advert whose own handlers held a shared_ptr to it would never be freed.
  FullScreenAdEvents& events = ad.events;
  events.OnAdPaid = OnMain<AdValue>([placement](AdValue v) { Debug::Log(Paid(placement, v)); });
  events.OnAdImpressionRecorded =
      OnMain<>([placement] { Debug::Log(placement + " recorded an impression."); });
  events.OnAdClicked = OnMain<>([placement] { Debug::Log(placement + " was clicked."); });
  events.OnAdFullScreenContentOpened = OnMain<>([this, placement] {
    Debug::Log(placement + " full screen content opened.");
    SetFullScreenAdShowing(true);
  });
  events.OnAdFullScreenContentClosed = OnMain<>([this, placement, reload, reloadBeforeLog] {
    // Must come before either reload: requests are refused while the flag is up, so the next
    // advert would not be loaded.
    SetFullScreenAdShowing(false);
    if (reloadBeforeLog) reload();
    Debug::Log(placement + " full screen content closed.");
    if (!reloadBeforeLog) reload();
  });
  events.OnAdFullScreenContentFailed = OnMain<AdError>([this, placement](AdError failure) {
    Debug::LogError(placement +
                    " failed to open full screen content with error : " + failure.ToString());
    // The pause was already set before Show, so a failed opening has to undo it just as a close
    // does.
    SetFullScreenAdShowing(false);
  });
}

// ---- Banner ----

void MediationManager::RequestBannerView() {
  if (!Sdk()) return;
  // The view is made once and reused; a repeated request only loads a new advert into it.
  if (!_bannerView) CreateBannerView();
  Debug::Log("Loading banner ad.");
  _bannerView->LoadAd();
}

void MediationManager::CreateBannerView() {
  AdsSdk* sdk = Sdk();
  if (!sdk) return;
  Debug::Log("Creating banner view.");
  // The old view is told to destroy itself before its handle is replaced.
  if (_bannerView) DestroyBannerAd();
  _bannerView =
      sdk->CreateBannerView(UnitIds()._BannerAdUnitId, AdSize::Banner(), AdPosition::Bottom);
  SubscribeBannerEvents();
  Debug::Log("Banner view created.");
}

void MediationManager::SubscribeBannerEvents() {
  BannerViewEvents& events = _bannerView->events;
  events.OnBannerAdLoaded = OnMain<>([this] {
    // The handler can run after DestroyBannerAd has reset the view, since it waits in the queue,
    // so the handle is tested again here.
    Debug::Log("Banner view loaded an ad with response : " +
               (_bannerView ? ResponseText(*_bannerView) : std::string()));
  });
  events.OnBannerAdLoadFailed = OnMain<AdError>([](AdError error) {
    Debug::LogError("Banner view failed to load an ad with error : " + error.ToString());
  });
  events.OnAdPaid = OnMain<AdValue>([](AdValue value) { Debug::Log(Paid("Banner view", value)); });
  events.OnAdImpressionRecorded =
      OnMain<>([] { Debug::Log("Banner view recorded an impression."); });
  events.OnAdClicked = OnMain<>([] { Debug::Log("Banner view was clicked."); });
  events.OnAdFullScreenContentOpened =
      OnMain<>([] { Debug::Log("Banner view full screen content opened."); });
  events.OnAdFullScreenContentClosed =
      OnMain<>([] { Debug::Log("Banner view full screen content closed."); });
}

void MediationManager::ShowBannerAd() {
  if (!_bannerView) return;
  Debug::Log("Showing banner view.");
  _bannerView->Show();
}

void MediationManager::HideBannerAd() {
  if (!_bannerView) return;
  Debug::Log("Hiding banner view.");
  _bannerView->Hide();
}

void MediationManager::DestroyBannerAd() {
  if (!_bannerView) return;
  Debug::Log("Destroying banner view.");
  _bannerView->Destroy();
  _bannerView.reset();
}

// ---- Interstitial ----

void MediationManager::RequestInterstitialAd() {
  // One load at a time: a second request while one is under way is dropped, not queued. Otherwise
  // the held advert is destroyed before the new load starts, so a failed load leaves none.
  if (interstitialLoading_ || RefusedUnderFullScreenAd("Loading interstitial ad")) return;
  if (_interstitialAd) DestroyInterstitialAd();
  Debug::Log("Loading interstitial ad.");
  AdsSdk* sdk = Sdk();
  if (!sdk) return;
  // Raised before the load call because, without a main thread queue, the callback may run inside
  // that call. Raised afterwards, the flag would overwrite the callback's reset and block every
  // later request.
  interstitialLoading_ = true;
  sdk->LoadInterstitialAd(
      UnitIds()._InterstitialAdUnitId,
      OnMain<std::shared_ptr<InterstitialAd>, std::optional<AdError>>(
          [this](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
            OnInterstitialLoaded(std::move(ad), std::move(error));
          }));
}

void MediationManager::OnInterstitialLoaded(std::shared_ptr<InterstitialAd> ad,
                                            std::optional<AdError> error) {
  // Lowered before the outcome is looked at, so a failed load does not stop the next request.
  interstitialLoading_ = false;
  if (error) {
    Debug::LogError("Interstitial ad failed to load an ad with error : " + error->ToString());
    return;
  }
  if (!ad) {
    Debug::LogError("Unexpected error: Interstitial load event fired with null ad and null error.");
    return;
  }
  Debug::Log("Interstitial ad loaded with response : " + ResponseText(*ad));
  _interstitialAd = ad;
  SubscribeFullScreenEvents(
      *ad, "Interstitial ad", [this] { RequestInterstitialAd(); }, false);
}

void MediationManager::DestroyInterstitialAd() {
  if (!_interstitialAd) return;
  Debug::Log("Destroying interstitial ad.");
  _interstitialAd->Destroy();
  _interstitialAd.reset();
}

// The wait comes first and the checks after it, since another advert may open or this one may
// change during the delay. If none can be shown, a new one is requested for a later attempt; this
// routine does not wait for it.
Routine MediationManager::Delay() {
  co_await wait_seconds(kInterstitialDelay);
  if (RefusedUnderFullScreenAd("Showing interstitial ad")) co_return;
  if (_interstitialAd && _interstitialAd->CanShowAd()) {
    Debug::Log("Showing interstitial ad.");
    // Set before Show without waiting for the opened event, which may arrive later through the
    // queue. In that gap a second full-screen show would otherwise be let through.
    SetFullScreenAdShowing(true);
    _interstitialAd->Show();
    co_return;
  }
  Debug::LogError("Interstitial ad is not ready yet.");
  RequestInterstitialAd();
}

void MediationManager::ShowInteresAd() {
  StartRoutine(Delay());
}

// ---- Rewarded ----

void MediationManager::RequestRewardedAd() {
  if (rewardedLoading_ || RefusedUnderFullScreenAd("Loading rewarded ad")) return;
  if (_rewardedAd) DestroyRewardedAd();
  Debug::Log("Loading rewarded ad.");
  AdsSdk* sdk = Sdk();
  if (!sdk) return;
  rewardedLoading_ = true;
  sdk->LoadRewardedAd(UnitIds()._RewardedAdUnitId,
                      OnMain<std::shared_ptr<RewardedAd>, std::optional<AdError>>(
                          [this](std::shared_ptr<RewardedAd> ad, std::optional<AdError> error) {
                            OnRewardedLoaded(std::move(ad), std::move(error));
                          }));
}

void MediationManager::OnRewardedLoaded(std::shared_ptr<RewardedAd> ad,
                                        std::optional<AdError> error) {
  rewardedLoading_ = false;
  if (error) {
    Debug::LogError("Rewarded ad failed to load an ad with error : " + error->ToString());
    return;
  }
  if (!ad) {
    Debug::LogError("Unexpected error: Rewarded load event fired with null ad and null error.");
    return;
  }
  Debug::Log("Rewarded ad loaded with response : " + ResponseText(*ad));
  _rewardedAd = ad;
  // The next one is asked for before the close is logged.
  SubscribeFullScreenEvents(
      *ad, "Rewarded ad", [this] { RequestRewardedAd(); }, true);
}

void MediationManager::DestroyRewardedAd() {
  if (!_rewardedAd) return;
  Debug::Log("Destroying rewarded ad.");
  _rewardedAd->Destroy();
  _rewardedAd.reset();
}

// True means that the advert was told to show, not that a reward was earned. When none is ready it
// requests one and returns false, so the caller has to ask again.
bool MediationManager::ShowRewardedAd() {
  if (RefusedUnderFullScreenAd("Showing rewarded ad")) return false;
  if (_rewardedAd && _rewardedAd->CanShowAd()) {
    Debug::Log("Showing rewarded ad.");
    SetFullScreenAdShowing(true);
    // The number travels with this show's reward callback, letting OnReward tell which show the
    // reward belongs to.
    const int show = ++rewardedShows_;
    askedFor_.reset();  // an advert closed early earned nothing; this one takes over
    _rewardedAd->Show(OnMain<Reward>([this, show](Reward reward) { OnReward(reward, show); }));
    return true;
  }
  Debug::LogError("Rewarded ad is not ready yet.");
  RequestRewardedAd();
  return false;
}

void MediationManager::OnReward(const Reward& reward, int show) {
  Debug::Log("Rewarded ad granted a reward: " + Amount(reward.amount) + " " + reward.type);
  std::optional<RewardFlag> earned;
  // The flag is claimed only by the show it was asked for. If show 5 is the one noted, a reward
  // numbered 4 leaves askedFor_ as it is and goes on with no earned flag.
  if (askedFor_ && askedFor_->show == show) {
    earned = askedFor_->flag;
    askedFor_.reset();
  }
  // The earned flag is captured by value, because another RequestReward during the delay lowers
  // and raises the member flags.
  scene().tweens().DelayedCall(
      kRewardHandOver, [this, earned] { Grant(earned); }, true, &gameObject());
}

void MediationManager::Grant(std::optional<RewardFlag> earned) {
  // Suppose show 1 earned AddFree_Coins and Skip_Level is asked for with show 2 before the
  // hand-over. The flags then show only the skip, so they are reset to the coins, paid, and the
  // skip is raised again below. With no earned flag, whatever flags are up are acted on as they
  // stand.
  if (earned) {
    LowerFlags();
    Raise(*earned);
  }
  AllRewardedAds_Success();
  // An advert asked for during the hand-over keeps its flag for its own reward.
  if (askedFor_) Raise(askedFor_->flag);
}

// Changes no flag unless an advert was really told to show, so a refused or unready request leaves
// an earlier one's flags alone.
bool MediationManager::RequestReward(RewardFlag flag) {
  if (!ShowRewardedAd()) return false;
  LowerFlags();
  Raise(flag);
  // Has to follow ShowRewardedAd, which clears askedFor_ and advances rewardedShows_; the number
  // stored is therefore that of the show just started.
  askedFor_ = AskedReward{rewardedShows_, flag};
  return true;
}

// Adds one flag without touching the others; a caller that wants it alone calls LowerFlags first.
void MediationManager::Raise(RewardFlag flag) {
  switch (flag) {
    case RewardFlag::Revive_Level:
      isRevive_Level = true;
      break;
    case RewardFlag::Skip_Level:
      isSkip_Level = true;
      break;
    case RewardFlag::AddMore_Move:
      isAddMore_Move = true;
      break;
    case RewardFlag::AddFree_Coins:
      isAddFree_Coins = true;
      break;
    case RewardFlag::Add_HurdleRemove_Count:
      isAdd_HurdleRemove_Count = true;
      break;
    case RewardFlag::Add_Hammer_Count:
      isAdd_Hammer_Count = true;
      break;
  }
}

void MediationManager::LowerFlags() {
  isRevive_Level = isSkip_Level = isAddMore_Move = isAddFree_Coins = isAdd_HurdleRemove_Count =
      isAdd_Hammer_Count = false;
}

// A skip earned over the win screen, or with no car left, would skip a level never
// played: it only lowers its flag.
void MediationManager::GrantSkip() {
  const bool playing = GameController::instance && !GameController::WinStage() &&
                       LevelObjectsSpawner::MovablesCount() > 0;
  if (playing) GameController::instance->Skip_Finish();
  isSkip_Level = false;
}

// Handles each raised flag on its own, so several can be acted on in one call, and lowers each as
// it goes, so a second call does not repeat them. A flag also goes down when the object it needs
// is absent, and is not kept for a later call.
void MediationManager::AllRewardedAds_Success() {
  if (isRevive_Level) {
    isRevive_Level = false;
    Debug::Log("Revive_Level");
  }
  if (isSkip_Level) {
    GrantSkip();
    Debug::Log("Skip_Level");
  }
  if (isAddMore_Move) {
    if (NumberOfTries::Instance) NumberOfTries::Instance->GiveMore_Moves();
    isAddMore_Move = false;
    LevelEndScreens* screens = LevelEndScreens::Of(LevelController::Environment());
    if (screens && screens->More_MovesPanel) screens->More_MovesPanel->SetActive(false);
    Debug::Log("More_Moves");
  }
  if (isAddFree_Coins) {
    if (LevelEndScreens* screens = LevelEndScreens::Of(LevelController::Environment())) {
      screens->GetX3Click();
    }
    isAddFree_Coins = false;
    Debug::Log("More_Coins");
  }
  if (isAdd_HurdleRemove_Count) {
    if (LevelController* level = LevelController::instance) {
      level->AddHurdle_RomoveCount();
      if (level->RemoveHurdle_Rewarded_Panel) level->RemoveHurdle_Rewarded_Panel->SetActive(false);
    }
    isAdd_HurdleRemove_Count = false;
    Debug::Log("hurdle_Remove");
  }
  if (isAdd_Hammer_Count) {
    if (LevelController* level = LevelController::instance) {
      level->Add_Hammer_Count();
      if (level->Hammer_Rewarded_Panel) level->Hammer_Rewarded_Panel->SetActive(false);
    }
    isAdd_Hammer_Count = false;
    Debug::Log("Hammer");
  }
}

// ---- App open ----

void MediationManager::RequestAppOpenAd_1() {
  RequestAppOpenAd(1);
}
void MediationManager::RequestAppOpenAd_2() {
  RequestAppOpenAd(2);
}
void MediationManager::RequestAppOpenAd_3() {
  RequestAppOpenAd(3);
}
void MediationManager::DestroyAd() {
  DestroyAppOpenAd(1);
}
void MediationManager::DestroyAd_2() {
  DestroyAppOpenAd(2);
}
void MediationManager::DestroyAd_3() {
  DestroyAppOpenAd(3);
}

bool MediationManager::HasAppOpenAd(int slot) const {
  // Slots are numbered from 1 while the array starts at 0: slot 3 is appOpen_[2]. A number outside
  // 1 to 3 gives false here.
  return slot >= 1 && slot <= 3 && appOpen_[slot - 1].ad != nullptr;
}

void MediationManager::DestroyAppOpenAd(int slot) {
  // Unlike HasAppOpenAd, this does not check the number: callers must pass 1 to 3.
  AppOpenSlot& s = appOpen_[slot - 1];
  if (!s.ad) return;
  Debug::Log("Destroying app open ad.");
  s.ad->Destroy();
  s.ad.reset();
}

// Each slot has its own loading flag, so the three can load side by side, while a repeat for a
// slot already loading is dropped. The slot number must be 1 to 3.
void MediationManager::RequestAppOpenAd(int slot) {
  AppOpenSlot& s = appOpen_[slot - 1];
  if (s.loading || RefusedUnderFullScreenAd("Loading app open ad")) return;
  if (s.ad) DestroyAppOpenAd(slot);
  Debug::Log(slot == 3 ? std::string("Loading app open ad.")
                       : "Loading app open ad " + std::to_string(slot) + ".");
  AdsSdk* sdk = Sdk();
  if (!sdk) return;
  const AdUnitIds& ids = UnitIds();
  // Slots 1 and 2 are matched by number, and the last branch serves slot 3.
  const std::string& unit = slot == 1   ? ids._AppOpenAdUnitId_1
                            : slot == 2 ? ids._AppOpenAdUnitId_2
                                        : ids._AppOpenAdUnitId_3;
  s.loading = true;
  sdk->LoadAppOpenAd(unit,
                     OnMain<std::shared_ptr<AppOpenAd>, std::optional<AdError>>(
                         [this, slot](std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error) {
                           OnAppOpenLoaded(slot, std::move(ad), std::move(error));
                         }));
}

void MediationManager::OnAppOpenLoaded(int slot, std::shared_ptr<AppOpenAd> ad,
                                       std::optional<AdError> error) {
  AppOpenSlot& s = appOpen_[slot - 1];
  s.loading = false;
  if (error) {
    Debug::LogError("App open ad failed to load an ad with error : " + error->ToString());
    return;
  }
  if (!ad) {
    Debug::LogError("Unexpected error: App open ad load event fired with  null ad and null error.");
    return;
  }
  Debug::Log("App open ad loaded with response : " + ResponseText(*ad));
  s.ad = ad;
  // Taken from the same clock that ShowAd reads, so that the difference between the two is the
  // advert's age.
  s.loadedAt = MonotonicClock::Of(scene()).Now();
  SubscribeFullScreenEvents(
      *ad, "App open ad", [this, slot] { RequestAppOpenAd(slot); }, false);
}

void MediationManager::ShowAd() {
  if (RefusedUnderFullScreenAd("Showing app open ad")) return;
  const MonotonicClock::Duration now = MonotonicClock::Of(scene()).Now();
  for (AppOpenSlot& s : appOpen_) {
    // Slots are tried in order and the first usable one wins, so slot 2 is shown only if slot 1 is
    // empty, cannot show or is too old. An age of exactly TIMEOUT already counts as too old.
    if (!s.ad || !s.ad->CanShowAd() || now - s.loadedAt >= TIMEOUT) continue;
    Debug::Log("Showing app open ad.");
    SetFullScreenAdShowing(true);
    s.ad->Show();
    return;
  }
  Debug::LogError("App open ad is not ready yet.");
}

void MediationManager::OnAppStateChanged(AppState state) {
  Debug::Log(std::string("App State changed to : ") + AppStateName(state));
  // If the app returns to the foreground while a full-screen advert is still marked as showing,
  // ShowAd refuses, so no second one is stacked on it.
  if (state == AppState::Foreground) ShowAd();
}

// ---- Response information ----

void MediationManager::LogResponseInfo() {
  if (_bannerView) Debug::Log(ResponseText(*_bannerView));
}
void MediationManager::LogResponseInterInfoInter() {
  if (_interstitialAd) Debug::Log(ResponseText(*_interstitialAd));
}
void MediationManager::LogResponseInfoRewarded() {
  if (_rewardedAd) Debug::Log(ResponseText(*_rewardedAd));
}
// Reports on the first app open slot only, and logs nothing when that slot is empty.
void MediationManager::LogResponseInfoa() {
  if (appOpen_[0].ad) Debug::Log(ResponseText(*appOpen_[0].ad));
}

}  // namespace unpark
