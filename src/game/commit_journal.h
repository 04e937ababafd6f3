#pragma once

// A preference store that keeps a journal of what it commits, for checking that a process
// killed at any instant comes back to a state it had committed. It passes everything on
// to the store it wraps, and every write must come through it. Before each frame's writes
// are handed over it appends "F <frame> <digest>" (the digest of every key the game keeps,
// as the frame left them; only a frame that wrote something can change it), and once a
// flush has returned "D <frame>": everything up to that frame is on disk.
//
// A process that starts over the same files checks the state it loaded against the
// journal: it must be the state of the last frame flushed, or of a frame handed over
// after it (a kill may land while the writer is still busy). Lines reach the journal
// file with one write each, so a killed process loses none it wrote.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/prefs/preference_store.h"

namespace unpark {

class CommitJournal final : public PreferenceStore {
 public:
  // What a start found in the journal.
  struct Verdict {
    bool ok = true;
    std::string message;  // why not
  };

  // Journals `inner` into `path`, appending to what an earlier process wrote there.
  CommitJournal(PreferenceStore& inner, std::filesystem::path path);
  ~CommitJournal() override;
  CommitJournal(const CommitJournal&) = delete;
  CommitJournal& operator=(const CommitJournal&) = delete;

  // Checks the state `inner` loaded against the journal an earlier process left, then
  // records it as this process's first, flushed, frame. A missing journal accepts anything.
  Verdict VerifyLoadedState();

  // The digest of every key the game keeps, as `store` holds them now.
  static std::uint64_t Digest(const PreferenceStore& store);

  bool HasKey(std::string_view key) const override { return inner_.HasKey(key); }
  int GetInt(std::string_view key, int fallback = 0) const override {
    return inner_.GetInt(key, fallback);
  }
  float GetFloat(std::string_view key, float fallback = 0.0f) const override {
    return inner_.GetFloat(key, fallback);
  }
  std::string GetString(std::string_view key, std::string_view fallback = "") const override {
    return inner_.GetString(key, fallback);
  }
  void SetInt(std::string_view key, int value) override {
    written_ = true;
    inner_.SetInt(key, value);
  }
  void SetFloat(std::string_view key, float value) override {
    written_ = true;
    inner_.SetFloat(key, value);
  }
  void SetString(std::string_view key, std::string_view value) override {
    written_ = true;
    inner_.SetString(key, value);
  }
  void DeleteKey(std::string_view key) override {
    written_ = true;
    inner_.DeleteKey(key);
  }

  void Flush() override;
  void CommitFrame() override;

  long long frame() const { return frame_; }
  long long commits() const { return commits_; }

 private:
  void Append(const std::string& line);
  // The frame is handed over: journal it first when it changed anything.
  void RecordFrame();

  PreferenceStore& inner_;
  std::filesystem::path path_;
  int fd_ = -1;
  long long frame_ = 0;
  long long commits_ = 0;
  std::optional<std::uint64_t> last_;
  // Something was written since the last frame journalled: only then can the state differ.
  bool written_ = true;
};

}  // namespace unpark
