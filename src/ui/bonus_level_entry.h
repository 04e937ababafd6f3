#pragma once

// The database level a bonus-menu entry starts, on the entry's own button object.

#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class BonusLevelEntry final : public ComponentOf<BonusLevelEntry> {
 public:
  static const ComponentFields& Fields() {
    static const ComponentFields fields{
        field::Int("levelIndex", &BonusLevelEntry::levelIndex)
            .Required()
            .Must([](int index) { return index >= 0; }, "a level index cannot be negative"),
    };
    return fields;
  }

  int levelIndex = 0;
};

}  // namespace unpark
