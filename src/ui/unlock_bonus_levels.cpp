#include "ui/unlock_bonus_levels.h"

#include "ui/number_of_tries.h"

namespace unpark {

Routine UnlockBonusLevels::DelayInText() {
  ++delay_in_text_count_;
  co_await wait_seconds(0.1f);
  if (NumberOfTries::Instance) NumberOfTries::Instance->RefreshText();
}

}  // namespace unpark
