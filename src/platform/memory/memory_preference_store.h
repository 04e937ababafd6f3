#pragma once

// A preference store that lives only in memory and counts how often it was flushed, so
// tests can check callers that must not flush.

#include "platform/prefs/preference_map.h"

namespace unpark {

class MemoryPreferenceStore final : public PreferenceMap {
 public:
  void Flush() override { ++flush_count_; }

  int FlushCount() const { return flush_count_; }

 private:
  int flush_count_ = 0;
};

}  // namespace unpark
