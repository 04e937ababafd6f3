#include "ads/mediation_manager.h"

namespace unpark {

MediationManager* MediationManager::instance = nullptr;

namespace {
// Lets the win screen settle before an advert covers it.
constexpr float kInterstitialDelay = 3.0f;
}  // namespace

void MediationManager::Awake() {
  if (!instance) instance = this;
}

void MediationManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

Routine MediationManager::Delay() {
  ++routine_count_;
  co_await wait_seconds(kInterstitialDelay);
  ++check_count_;
}

}  // namespace unpark
