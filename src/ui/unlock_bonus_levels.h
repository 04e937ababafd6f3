#pragma once

// The bonus-level menu. For now it only refreshes the move-limit text when a bonus stage
// starts; the menu entries, their unlocking and starting a level from the menu come with
// the bonus levels themselves.

#include "platform/scene/component.h"

namespace unpark {

class UnlockBonusLevels final : public ComponentOf<UnlockBonusLevels> {
 public:
  // A routine: 0.1 s later the move-limit text shows the moves left at that moment.
  Routine DelayInText();

  int DelayInTextCount() const { return delay_in_text_count_; }

 private:
  int delay_in_text_count_ = 0;
};

}  // namespace unpark
