#pragma once

// The key-value preference store: integer, float and string values by key.
//
// Writes are buffered in memory and go to storage when the frame ends (`CommitFrame`,
// which may hand them to a writer thread rather than wait for the disk), or at once on
// `Flush`, which returns only when they are stored. A durable backend guarantees that a
// process killed at any instant leaves storage holding the frames up to some point, each
// whole, and at least every write made before the last `Flush` that returned.

#include <string>
#include <string_view>

namespace unpark {

class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;

  virtual bool HasKey(std::string_view key) const = 0;
  // An absent key, or a key holding another type, reads as `fallback`.
  virtual int GetInt(std::string_view key, int fallback = 0) const = 0;
  virtual float GetFloat(std::string_view key, float fallback = 0.0f) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view fallback = "") const = 0;

  virtual void SetInt(std::string_view key, int value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual void DeleteKey(std::string_view key) = 0;

  // Writes every pending change to storage now, and waits until it is there.
  virtual void Flush() = 0;
  // Called by the frame loop at the end of every frame; commits what the frame wrote.
  virtual void CommitFrame() { Flush(); }
  // True when what was handed to storage is stored: after a `Flush`, whether the progress
  // so far is saved. False for a store that keeps values in memory only, and while
  // storage refuses writes (a full disk).
  virtual bool IsSaved() const { return false; }
};

}  // namespace unpark
