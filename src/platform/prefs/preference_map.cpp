/*
 * Keeps typed values in one sorted map. The typed getters share Lookup and the setters share Put,
 * so a key has one type at a time, that of its last write.
 */
#include "platform/prefs/preference_map.h"

namespace unpark {

// Null for a missing key and also for one of another type; nothing is converted. After SetInt("a",
// 3), GetFloat("a", 1.0f) gives 1.0.
template <typename T>
const T* PreferenceMap::Lookup(std::string_view key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : std::get_if<T>(&it->second);
}

bool PreferenceMap::HasKey(std::string_view key) const {
  return entries_.find(key) != entries_.end();
}

int PreferenceMap::GetInt(std::string_view key, int fallback) const {
  const int* value = Lookup<int>(key);
  return value ? *value : fallback;
}

float PreferenceMap::GetFloat(std::string_view key, float fallback) const {
  const float* value = Lookup<float>(key);
  return value ? *value : fallback;
}

std::string PreferenceMap::GetString(std::string_view key, std::string_view fallback) const {
  const std::string* value = Lookup<std::string>(key);
  return value ? *value : std::string(fallback);
}

void PreferenceMap::DeleteKey(std::string_view key) {
  auto it = entries_.find(key);
  if (it != entries_.end()) entries_.erase(it);
}

void PreferenceMap::Put(std::string_view key, PreferenceValue value) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    // emplace would leave an existing key's value untouched, hence the separate assignment below.
    entries_.emplace(std::string(key), std::move(value));
  } else {
    it->second = std::move(value);
  }
}

std::optional<PreferenceValue> PreferenceMap::Find(std::string_view key) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

}  // namespace unpark
