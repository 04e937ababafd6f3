#pragma once

// Preferences held in memory only: every write is visible at once, and nothing is kept
// anywhere else. The durable stores read their file into one of these and serve reads
// from it; on its own it serves wherever nothing can be saved.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/prefs/preference_store.h"

namespace unpark {

// One stored value; its alternative is the key's type.
using PreferenceValue = std::variant<int, float, std::string>;

class PreferenceMap : public PreferenceStore {
 public:
  using Entries = std::map<std::string, PreferenceValue, std::less<>>;

  bool HasKey(std::string_view key) const override;
  int GetInt(std::string_view key, int fallback = 0) const override;
  float GetFloat(std::string_view key, float fallback = 0.0f) const override;
  std::string GetString(std::string_view key, std::string_view fallback = "") const override;

  void SetInt(std::string_view key, int value) override { Put(key, value); }
  void SetFloat(std::string_view key, float value) override { Put(key, value); }
  void SetString(std::string_view key, std::string_view value) override {
    Put(key, std::string(value));
  }
  void DeleteKey(std::string_view key) override;

  void Flush() override {}
  void CommitFrame() override {}

  // Stores `value` under `key`, replacing whatever the key held (of any type).
  void Put(std::string_view key, PreferenceValue value);
  std::optional<PreferenceValue> Find(std::string_view key) const;
  const Entries& All() const { return entries_; }
  void Clear() { entries_.clear(); }

 private:
  template <typename T>
  const T* Lookup(std::string_view key) const;

  Entries entries_;
};

}  // namespace unpark
