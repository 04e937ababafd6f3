#pragma once

// The advertisement manager. For now there is no ads SDK: it keeps the reward flags, and
// the interstitial routine a won level starts only counts its runs, finding no advert
// ready. Loading and showing adverts come with the ad mediation itself.

#include "platform/scene/component.h"

namespace unpark {

class MediationManager final : public ComponentOf<MediationManager> {
 public:
  // The first manager made; later ones do not replace it.
  static MediationManager* instance;

  // Raised by the skip button before the rewarded advert; the reward skips the level.
  bool isSkip_Level = false;
  // Raised by the booster panels' buttons before the rewarded advert; the reward adds one.
  bool isAdd_HurdleRemove_Count = false;
  bool isAdd_Hammer_Count = false;

  // Asks for the rewarded advert. With no ads SDK it only counts the requests.
  void ShowRewardedAd() { ++rewarded_requests_; }
  int RewardedAdRequests() const { return rewarded_requests_; }

  // A routine for this component: 3 s later the interstitial is shown if one is ready.
  Routine Delay();

  // How many interstitial routines started, and how many reached their show check.
  int InterstitialRoutineCount() const { return routine_count_; }
  int InterstitialCheckCount() const { return check_count_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  int routine_count_ = 0;
  int check_count_ = 0;
  int rewarded_requests_ = 0;
};

}  // namespace unpark
