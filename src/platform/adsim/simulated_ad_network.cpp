/*
 * Plays an ads SDK on a clock of its own: callbacks are not made at once but go through After into
 * a list of work with due times. AdvanceTo, driven by ProcessInput, moves the clock, ends a
 * finished show and passes the due work to Deliver, which runs it on the worker thread or in
 * place. Loads settle their outcome when asked and only the answer waits; a show holds the single
 * `showing_` slot until EndShow or CloseShowingAd empties it. `mutex_` guards clock, list, slot
 * and random numbers, and is released before callbacks run.
 */
#include "platform/adsim/simulated_ad_network.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "platform/ads/app_open_ad.h"
#include "platform/ads/banner_view.h"
#include "platform/ads/interstitial_ad.h"
#include "platform/ads/rewarded_ad.h"
#include "platform/scene/scene.h"
#include "platform/threading/worker_threads.h"

namespace unpark {

// One show of an ad. The network's slot and the queued end of the show share it, so the ad and its
// reward callback live until that work has run.
struct SimulatedAdNetwork::Show {
  AdFormat format = AdFormat::Interstitial;
  std::shared_ptr<FullScreenAd> ad;
  std::function<void(Reward)> onReward;  // rewarded ads only
};

namespace {

// What every simulated full-screen ad shares: shown once, silent once destroyed.
class SimulatedAdState {
 public:
  SimulatedAdState(SimulatedAdNetwork& network, AdFormat format, ResponseInfo info)
      : network_(network), format_(format), info_(std::move(info)) {}

  bool CanShow() const { return !shown_ && !destroyed_; }
  void Destroy() { destroyed_ = true; }
  bool destroyed() const { return destroyed_; }
  const ResponseInfo& info() const { return info_; }

  void Show(std::shared_ptr<FullScreenAd> ad, std::function<void(Reward)> onReward) {
    const bool could = CanShow();
    // Set before the network answers, so an ad refused because another is showing is spent too and
    // cannot be shown again.
    shown_ = true;
    auto show = std::make_shared<SimulatedAdNetwork::Show>();
    show->format = format_;
    show->ad = std::move(ad);
    show->onReward = std::move(onReward);
    if (could) {
      network_.StartShow(std::move(show));
      return;
    }
    network_.After(0.0, [ad = show->ad] {
      if (ad->events.OnAdFullScreenContentFailed) {
        ad->events.OnAdFullScreenContentFailed({1, "The ad has already been shown or destroyed."});
      }
    });
  }

 private:
  SimulatedAdNetwork& network_;
  const AdFormat format_;
  const ResponseInfo info_;
  // Atomic because CanShowAd and Destroy may also be called from a callback on the worker thread.
  std::atomic<bool> shown_{false};
  std::atomic<bool> destroyed_{false};
};

// Must be owned by a shared_ptr, as Load makes it: showing passes shared_from_this to the network,
// which keeps the ad alive for its queued events even if the game has let go of it. The ad holds
// the network by reference, so the network must outlive it.
template <class Base>
class SimulatedFullScreenAd : public Base,
                              public std::enable_shared_from_this<SimulatedFullScreenAd<Base>> {
 public:
  SimulatedFullScreenAd(SimulatedAdNetwork& network, AdFormat format, ResponseInfo info)
      : state_(network, format, std::move(info)) {}

  bool CanShowAd() const override { return state_.CanShow(); }
  void Destroy() override { state_.Destroy(); }
  bool destroyed() const { return state_.destroyed(); }
  std::optional<ResponseInfo> GetResponseInfo() const override { return state_.info(); }

 protected:
  void StartShow(std::function<void(Reward)> onReward) {
    state_.Show(this->shared_from_this(), std::move(onReward));
  }

 private:
  SimulatedAdState state_;
};

class SimulatedInterstitialAd final : public SimulatedFullScreenAd<InterstitialAd> {
 public:
  using SimulatedFullScreenAd::SimulatedFullScreenAd;
  void Show() override { StartShow(nullptr); }
};

class SimulatedAppOpenAd final : public SimulatedFullScreenAd<AppOpenAd> {
 public:
  using SimulatedFullScreenAd::SimulatedFullScreenAd;
  void Show() override { StartShow(nullptr); }
};

class SimulatedRewardedAd final : public SimulatedFullScreenAd<RewardedAd> {
 public:
  using SimulatedFullScreenAd::SimulatedFullScreenAd;
  void Show(std::function<void(Reward)> onReward) override { StartShow(std::move(onReward)); }
};

class SimulatedBannerView final : public BannerView {
 public:
  SimulatedBannerView(SimulatedAdNetwork& network, std::string unitId)
      : network_(network), unitId_(std::move(unitId)) {}

  // Whether the load fills is settled here; the queued work just reports it after loadLatency. The
  // late and twice faults are rolled in Load, so banners do not get them.
  void LoadAd() override {
    std::optional<AdError> error;
    const bool filled = network_.FillsLoad(AdFormat::Banner, unitId_, error);
    const std::string id = filled ? network_.NextResponseId() : std::string();
    // The events the view has now are what this load reports to; the state outlives the
    // view, so a load that comes back after it is gone finds it dead and says nothing.
    network_.After(network_.settings().loadLatency,
                   [events = events, filled, error, id, state = state_] {
                     {
                       // The lock covers just the check and the info. The events run after it is
                       // released, since a handler that calls GetResponseInfo or Destroy takes
                       // this same non-recursive mutex.
                       const std::lock_guard lock(state->mutex);
                       if (!state->alive) return;
                       if (filled) state->info = ResponseInfo{id, "SimulatedNetwork"};
                     }
                     if (filled) {
                       if (events.OnBannerAdLoaded) events.OnBannerAdLoaded();
                       if (events.OnAdImpressionRecorded) events.OnAdImpressionRecorded();
                     } else if (events.OnBannerAdLoadFailed) {
                       events.OnBannerAdLoadFailed(*error);
                     }
                   });
  }
  void Show() override { SetVisible(true); }
  void Hide() override { SetVisible(false); }
  void Destroy() override {
    const std::lock_guard lock(state_->mutex);
    // Nothing sets this back, so a load still under way and any later one end without an event.
    state_->alive = false;
  }
  std::optional<ResponseInfo> GetResponseInfo() const override {
    const std::lock_guard lock(state_->mutex);
    if (state_->info.responseId.empty()) return std::nullopt;
    return state_->info;
  }

 private:
  struct State {
    std::mutex mutex;
    bool alive = true;
    bool visible = true;
    ResponseInfo info;
  };

  void SetVisible(bool visible) {
    const std::lock_guard lock(state_->mutex);
    state_->visible = visible;
  }

  SimulatedAdNetwork& network_;
  const std::string unitId_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

const std::string& UnitFor(const AdUnitIds& ids, AdFormat format, int slot) {
  switch (format) {
    case AdFormat::Banner:
      return ids._BannerAdUnitId;
    case AdFormat::Interstitial:
      return ids._InterstitialAdUnitId;
    case AdFormat::Rewarded:
      return ids._RewardedAdUnitId;
    case AdFormat::AppOpen:
      break;
  }
  return slot == 1 ? ids._AppOpenAdUnitId_1
                   : (slot == 2 ? ids._AppOpenAdUnitId_2 : ids._AppOpenAdUnitId_3);
}

bool KnownUnit(const AdUnitIds& ids, AdFormat format, const std::string& unitId) {
  if (format != AdFormat::AppOpen) return UnitFor(ids, format, 0) == unitId;
  return unitId == ids._AppOpenAdUnitId_1 || unitId == ids._AppOpenAdUnitId_2 ||
         unitId == ids._AppOpenAdUnitId_3;
}

}  // namespace

SimulatedAdNetwork::SimulatedAdNetwork(AdNetworkSettings settings)
    : settings_(std::move(settings)), random_(settings_.seed) {
  // Started in the body, when all members exist, because RunWorker uses the mutex and condition at
  // once. The thread starts whatever callbacksOnWorkerThread says; Deliver reads that setting.
  if (kHasWorkerThreads) worker_ = std::thread([this] { RunWorker(); });
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
  {
    // Set under the lock, so the worker cannot miss it between testing its condition and falling
    // asleep. Work still in `due_` is dropped.
    const std::lock_guard lock(worker_mutex_);
    worker_stopping_ = true;
  }
  worker_wake_.notify_one();
  if (worker_.joinable()) worker_.join();
}

void SimulatedAdNetwork::Initialize(std::function<void(AdapterStatusMap)> done) {
  AdapterStatusMap statuses;
  for (const auto& [name, state] : settings_.adapters) {
    statuses[name] = {state, state == AdapterState::Ready ? "Ready." : "Not ready."};
  }
  After(settings_.loadLatency, [done = std::move(done), statuses] { done(statuses); });
}

std::unique_ptr<BannerView> SimulatedAdNetwork::CreateBannerView(const std::string& unitId, AdSize,
                                                                 AdPosition) {
  return std::make_unique<SimulatedBannerView>(*this, unitId);
}

// `error` must come in empty, since the result is read from it. An unknown unit outranks an
// injected failure, and that outranks chance; only chance draws a random number. The draw runs
// from 0 up to but not including 1, so fillRate 1 always fills, 0 never does, and at 0.8 a draw of
// 0.85 gives "No fill."
bool SimulatedAdNetwork::FillsLoad(AdFormat format, const std::string& unitId,
                                   std::optional<AdError>& error) {
  const std::lock_guard lock(mutex_);
  const auto failures = settings_.failures.find(format);
  if (!KnownUnit(settings_.unitIds, format, unitId)) {
    error = AdError{1, "Invalid ad unit id: " + unitId};
  } else if (failures != settings_.failures.end() && failures->second.load) {
    error = AdError{0, "Internal error (injected)."};
  } else if (std::uniform_real_distribution<double>(0.0, 1.0)(random_) >= settings_.fillRate) {
    error = AdError{3, "No fill."};
  }
  return !error;
}

bool SimulatedAdNetwork::FailsShow(AdFormat format) {
  const auto failures = settings_.failures.find(format);
  return (failures != settings_.failures.end() && failures->second.show) ||
         Roll(settings_.faults.showFailure);
}

bool SimulatedAdNetwork::Roll(double chance) {
  // No draw at chance 0, so with the faults off the fills see the random sequence undisturbed.
  if (chance <= 0.0) return false;
  const std::lock_guard lock(mutex_);
  return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < chance;
}

std::string SimulatedAdNetwork::NextResponseId() {
  const std::lock_guard lock(mutex_);
  return "sim-" + std::to_string(next_response_++);
}

template <class Ad, class Simulated>
void SimulatedAdNetwork::Load(AdFormat format, const std::string& unitId, LoadCallback<Ad> done) {
  std::optional<AdError> error;
  std::shared_ptr<Ad> ad;
  if (FillsLoad(format, unitId, error)) {
    ad = std::make_shared<Simulated>(*this, format,
                                     ResponseInfo{NextResponseId(), "SimulatedNetwork"});
  }
  // A flaky network answers late now and then, and now and then answers twice.
  const AdFaults& faults = settings_.faults;
  // A late answer takes all of lateSeconds on top: 0.5 and 2.0 give 2.5 seconds. Each answer rolls
  // anew, so of two answers the one queued first may come last. Both carry the same ad.
  const auto latency = [&] {
    return settings_.loadLatency + (Roll(faults.late) ? faults.lateSeconds : 0.0);
  };
  if (Roll(faults.twice)) After(latency(), [done, ad, error] { done(ad, error); });
  After(latency(), [done = std::move(done), ad, error] { done(ad, error); });
}

void SimulatedAdNetwork::LoadInterstitialAd(const std::string& unitId,
                                            LoadCallback<InterstitialAd> done) {
  Load<InterstitialAd, SimulatedInterstitialAd>(AdFormat::Interstitial, unitId, std::move(done));
}

void SimulatedAdNetwork::LoadRewardedAd(const std::string& unitId, LoadCallback<RewardedAd> done) {
  Load<RewardedAd, SimulatedRewardedAd>(AdFormat::Rewarded, unitId, std::move(done));
}

void SimulatedAdNetwork::LoadAppOpenAd(const std::string& unitId, LoadCallback<AppOpenAd> done) {
  Load<AppOpenAd, SimulatedAppOpenAd>(AdFormat::AppOpen, unitId, std::move(done));
}

int SimulatedAdNetwork::SubscribeAppStateChanged(std::function<void(AppState)> changed) {
  const std::lock_guard lock(mutex_);
  app_state_subscribers_[next_subscription_] = std::move(changed);
  return next_subscription_++;
}

void SimulatedAdNetwork::UnsubscribeAppStateChanged(int subscription) {
  const std::lock_guard lock(mutex_);
  app_state_subscribers_.erase(subscription);
}

void SimulatedAdNetwork::NotifyAppStateChanged(AppState state) {
  // After takes `mutex_` too, so the list is copied out first. A notice already queued still
  // arrives if its subscriber leaves before delivery.
  std::vector<std::function<void(AppState)>> subscribers;
  {
    const std::lock_guard lock(mutex_);
    for (const auto& [id, changed] : app_state_subscribers_) subscribers.push_back(changed);
  }
  for (auto& changed : subscribers) {
    After(0.0, [changed, state] { changed(state); });
  }
}

// Even at 0 seconds the work waits for AdvanceTo to collect it and does not run inside this call.
// `next_order_` keeps work due at the same tick in the order it was queued.
void SimulatedAdNetwork::After(double seconds, std::function<void()> work) {
  const std::lock_guard lock(mutex_);
  due_.push_back({now_ + GameTime::ToTicks(seconds), next_order_++, std::move(work)});
}

// Opening, its impression and its payment come at once; the end comes with the duration.
void SimulatedAdNetwork::StartShow(std::shared_ptr<Show> show) {
  const std::shared_ptr<FullScreenAd> ad = show->ad;
  // Settled before the lock is taken, as Roll takes it too. Testing and filling the slot under one
  // lock keeps two shows from both getting it. With adDuration 5, a show started at second 12 ends
  // at second 17.
  const bool fails = FailsShow(show->format);
  bool busy = false;
  {
    const std::lock_guard lock(mutex_);
    busy = showing_ != nullptr;
    if (!busy && !fails) {
      showing_ = show;
      show_ends_ = now_ + GameTime::ToTicks(settings_.adDuration);
    }
  }
  if (busy || fails) {
    After(0.0, [ad, busy] {
      if (!ad->events.OnAdFullScreenContentFailed) return;
      ad->events.OnAdFullScreenContentFailed(busy
                                                 ? AdError{2, "Another ad is showing."}
                                                 : AdError{0, "The ad failed to show (injected)."});
    });
    return;
  }
  const AdValue paid = settings_.paid;
  After(0.0, [ad, paid] {
    if (ad->events.OnAdFullScreenContentOpened) ad->events.OnAdFullScreenContentOpened();
    if (ad->events.OnAdImpressionRecorded) ad->events.OnAdImpressionRecorded();
    if (ad->events.OnAdPaid) ad->events.OnAdPaid(paid);
  });
}

std::optional<SimulatedAdNetwork::ShowingAd> SimulatedAdNetwork::Showing() const {
  const std::lock_guard lock(mutex_);
  if (!showing_) return std::nullopt;
  // The clock may already stand past the end before EndShow has run; the clamp makes that 0
  // seconds left.
  return ShowingAd{showing_->format, GameTime::ToSeconds(std::max<Ticks>(show_ends_ - now_, 0))};
}

// Closes the ad early: the close event comes, the reward does not. Swapping the slot out under the
// lock means a show is ended here or in EndShow, not by both, and with nothing showing the call
// does nothing.
void SimulatedAdNetwork::CloseShowingAd() {
  std::shared_ptr<Show> show;
  {
    const std::lock_guard lock(mutex_);
    show.swap(showing_);
  }
  if (!show) return;
  After(0.0, [ad = show->ad] {
    if (ad->events.OnAdFullScreenContentClosed) ad->events.OnAdFullScreenContentClosed();
  });
}

void SimulatedAdNetwork::EndShow() {
  std::shared_ptr<Show> show;
  {
    const std::lock_guard lock(mutex_);
    if (!showing_ || now_ < show_ends_) return;
    show.swap(showing_);
  }
  // Watched to the end: the reward first, then the close, as real SDKs report them.
  const Reward reward = settings_.reward;
  const bool twice = Roll(settings_.faults.twice);
  After(0.0, [show, reward, twice] {
    if (show->onReward) show->onReward(reward);
    if (show->onReward && twice) show->onReward(reward);
    if (show->ad->events.OnAdFullScreenContentClosed) {
      show->ad->events.OnAdFullScreenContentClosed();
    }
  });
}

void SimulatedAdNetwork::ProcessInput(Scene& scene) {
  AdvanceTo(scene.time().unscaledTimeTicks());
}

void SimulatedAdNetwork::AdvanceTo(Ticks realTime) {
  {
    const std::lock_guard lock(mutex_);
    // The clock never runs back, even if the caller passes an earlier time.
    now_ = std::max(now_, realTime);
  }
  // Comes before the due work is collected, so the reward and close it queues at the current tick
  // go out in this same advance.
  EndShow();
  std::vector<Due> due;
  {
    const std::lock_guard lock(mutex_);
    // Due work leaves the list under the lock and runs later without it, because callbacks may
    // load, show or subscribe, which locks `mutex_` again. What they queue waits for the next
    // advance.
    const auto ready =
        std::stable_partition(due_.begin(), due_.end(), [&](const Due& d) { return d.at <= now_; });
    due.assign(std::make_move_iterator(due_.begin()), std::make_move_iterator(ready));
    due_.erase(due_.begin(), ready);
  }
  // A long step can make several items due at once: ticks 10, 12 and 10 with orders 4, 5 and 6 run
  // as 4, 6, 5.
  std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
    return a.at != b.at ? a.at < b.at : a.order < b.order;
  });
  std::vector<std::function<void()>> batch;
  for (Due& d : due) batch.push_back(std::move(d.work));
  if (!batch.empty()) Deliver(std::move(batch));
}

// On the worker path the caller blocks until the whole batch has run, so callbacks come on another
// thread but not alongside the caller. Work must not call AdvanceTo itself: on the worker it could
// wait for its own end.
void SimulatedAdNetwork::Deliver(std::vector<std::function<void()>> batch) {
  if (!settings_.callbacksOnWorkerThread || !worker_.joinable()) {
    for (auto& work : batch) work();
    return;
  }
  std::unique_lock lock(worker_mutex_);
  worker_batch_ = std::move(batch);
  worker_busy_ = true;
  worker_wake_.notify_one();
  worker_done_.wait(lock, [this] { return !worker_busy_; });
}

void SimulatedAdNetwork::RunWorker() {
  std::unique_lock lock(worker_mutex_);
  for (;;) {
    worker_wake_.wait(lock, [this] { return worker_stopping_ || worker_busy_; });
    // Awake without a batch means stopping; a batch handed over before the stop is still run.
    if (!worker_busy_) return;
    std::vector<std::function<void()>> batch;
    batch.swap(worker_batch_);
    lock.unlock();
    for (auto& work : batch) work();
    // Releases the captured ads and callbacks while the caller still waits, not at some later
    // moment alongside it.
    batch.clear();
    lock.lock();
    worker_busy_ = false;
    worker_done_.notify_all();
  }
}

}  // namespace unpark
