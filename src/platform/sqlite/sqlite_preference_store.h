#pragma once

// The default preference store: one SQLite file, read into memory when it opens.
//
// Reads come from memory. Writes go to memory at once; when the frame ends
// (`CommitFrame`; a frame that wrote nothing costs nothing) what the frame wrote is handed
// to a writer thread, which commits the frames one transaction each, in frame order, so no
// frame waits on the disk. `Flush`, and closing the store, wait until every frame handed
// over is in the file. The file is kept in WAL mode with synchronous=FULL, so a committed
// transaction is on disk: a process killed at any instant, or a phone that loses power,
// leaves a file that opens and holds the frames handed over up to some point, each frame
// wholly or not at all, and at least every frame before the last `Flush` that returned.
// A commit that fails (a full disk) is reported once on the error log, leaves the file
// as the last commit that went through, and its changes go again with the next frame's;
// the first commit that goes through again says so on the debug log. `IsSaved` tells
// whether the progress so far is in the file. The write-ahead log is checkpointed and cut
// back often, so the file and its side files stay a few hundred KB at most.
//
// Only one store writes a file at a time: an advisory lock on "<name>.lock" beside it is
// held while the store is open. A second copy of the game on the same folder loads what
// the first saved, says once that it will not save, and never writes the file.
//
// A file that cannot serve as the store (not a database, failing its integrity check,
// holding tables of another program or version) is renamed to
// "<name>.damaged-<UTC time>" together with its -wal, -shm and -journal files, kept as
// it is, reported on the error log, and the store starts empty so every setting has its
// default. A sound file that cannot be written (it, or its folder, is read-only) is read
// all the same, so the player keeps their progress, and the log says once that nothing
// will be saved. When no file can be used at all (no folder, a folder that cannot be created,
// a file locked by another program, a folder, named pipe or device where the file should
// be) the store logs an error and keeps this session's values in memory only, leaving
// what is there untouched. Nothing here throws, and opening never waits on a pipe.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/prefs/preference_map.h"
#include "platform/prefs/preference_store.h"

namespace unpark {

class SqlitePreferenceStore final : public PreferenceStore {
 public:
  // Opens the store file at `path`, creating it and its folder when missing. An empty
  // path means there is nowhere to save: the store runs in memory.
  explicit SqlitePreferenceStore(std::filesystem::path path);
  // Commits what is still pending.
  ~SqlitePreferenceStore() override;
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  bool HasKey(std::string_view key) const override { return cache_.HasKey(key); }
  int GetInt(std::string_view key, int fallback = 0) const override {
    return cache_.GetInt(key, fallback);
  }
  float GetFloat(std::string_view key, float fallback = 0.0f) const override {
    return cache_.GetFloat(key, fallback);
  }
  std::string GetString(std::string_view key, std::string_view fallback = "") const override {
    return cache_.GetString(key, fallback);
  }

  void SetInt(std::string_view key, int value) override { Write(key, value); }
  void SetFloat(std::string_view key, float value) override { Write(key, value); }
  void SetString(std::string_view key, std::string_view value) override {
    Write(key, std::string(value));
  }
  void DeleteKey(std::string_view key) override;

  void Flush() override;
  void CommitFrame() override { CommitPending(); }

  // False when the store fell back to memory and nothing will be saved.
  bool IsPersistent() const { return database_ != nullptr; }
  bool IsSaved() const override;
  // Every value as the game sees it now, stored or still on its way to the disk.
  const PreferenceMap::Entries& All() const { return cache_.All(); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  struct Database;
  class Writer;
  class WriterLock;

  void Open();
  // When another copy of the game holds the store: loads what it saved, and says so.
  void ReadWhileAnotherWrites();
  // After a failed open: loads the file read-only when it is sound, and says so.
  bool ReadsWithoutWriting(const std::string& why_not_writable);
  void Write(std::string_view key, PreferenceValue value);
  // Hands the pending changes to the writer thread.
  void CommitPending();
  // Logs a commit failure the writer met since the last call, once per run of failures.
  void ReportFailure();

  std::filesystem::path path_;
  PreferenceMap cache_;
  // Changes not yet in the file, by key; an empty value is a deletion.
  std::map<std::string, std::optional<PreferenceValue>, std::less<>> pending_;
  // Held while this store may write the file; outlives the database.
  std::unique_ptr<WriterLock> lock_;
  std::unique_ptr<Database> database_;
  // Owns the database once it is open; stopped before the database closes.
  std::unique_ptr<Writer> writer_;
};

}  // namespace unpark
