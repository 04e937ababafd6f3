#include "platform/sqlite/sqlite_preference_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <deque>
#include <fstream>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/log/debug_log.h"
#include "platform/prefs/data_directory.h"
#include "platform/threading/worker_threads.h"

namespace unpark {
namespace {

// Marks a file as ours in the database header, so a database of another program is
// never taken for the store.
constexpr int kApplicationId = 0x556E706B;
constexpr int kSchemaVersion = 1;
// Long enough to ride out another program's short read, short enough not to stall a frame.
constexpr int kBusyTimeoutMs = 200;
// The write-ahead log is folded into the file every few dozen pages and cut back to a
// small size afterwards, so the store's footprint stays a few hundred KB however long
// the game runs; a frame's commit is one or two pages.
constexpr int kCheckpointPages = 32;
constexpr int kJournalBytesKept = 64 * 1024;

enum Kind : int { kIntKind = 0, kFloatKind = 1, kStringKind = 2 };

constexpr const char* kCreateSchema =
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL CHECK (kind IN (0, 1, 2)),"
    " value) WITHOUT ROWID";

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

std::string Quoted(const std::filesystem::path& path) {
  // Appended piece by piece: g++ 12 misreads "\"" + std::string&& as an overlapping copy.
  std::string text(1, '"');
  return text.append(path.string()).append(1, '"');
}

std::string ErrorText(sqlite3* db, int code) {
  std::string text = sqlite3_errstr(code);
  const char* detail = db ? sqlite3_errmsg(db) : nullptr;
  if (detail && text != detail) text += std::string(": ") + detail;
  return text;
}

// Why a store file could not be opened: a damaged file is moved aside and replaced, an
// unavailable one is left alone.
struct OpenOutcome {
  enum class Status { kOpen, kDamaged, kUnavailable };
  Status status = Status::kOpen;
  std::string reason;

  static OpenOutcome Open() { return {}; }
  static OpenOutcome Damaged(std::string why) { return {Status::kDamaged, std::move(why)}; }
  static OpenOutcome Unavailable(std::string why) { return {Status::kUnavailable, std::move(why)}; }
};

OpenOutcome FromCode(sqlite3* db, int code, const std::filesystem::path& path) {
  switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
      return OpenOutcome::Damaged(ErrorText(db, code));
    case SQLITE_CANTOPEN: {
      std::error_code error;
      if (std::filesystem::exists(path, error)) return OpenOutcome::Damaged(ErrorText(db, code));
      return OpenOutcome::Unavailable(ErrorText(db, code));
    }
    default:
      return OpenOutcome::Unavailable(ErrorText(db, code));
  }
}

Statement Prepare(sqlite3* db, const char* sql, int& code) {
  sqlite3_stmt* raw = nullptr;
  code = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  return Statement(raw);
}

// Runs a statement that returns one integer. Returns the SQLite result code.
int QueryInt(sqlite3* db, const char* sql, std::int64_t& value) {
  int code = SQLITE_OK;
  Statement statement = Prepare(db, sql, code);
  if (code != SQLITE_OK) return code;
  code = sqlite3_step(statement.get());
  if (code != SQLITE_ROW) return code == SQLITE_DONE ? SQLITE_CORRUPT : code;
  value = sqlite3_column_int64(statement.get(), 0);
  return SQLITE_OK;
}

OpenOutcome CheckIntegrity(sqlite3* db, const std::filesystem::path& path) {
  int code = SQLITE_OK;
  Statement statement = Prepare(db, "PRAGMA quick_check(1)", code);
  if (code == SQLITE_OK) code = sqlite3_step(statement.get());
  if (code != SQLITE_ROW) return FromCode(db, code, path);
  const unsigned char* text = sqlite3_column_text(statement.get(), 0);
  std::string verdict = text ? reinterpret_cast<const char*>(text) : "";
  if (verdict == "ok") return OpenOutcome::Open();
  // The verdict spans lines; the log wants one.
  std::replace(verdict.begin(), verdict.end(), '\n', ' ');
  return OpenOutcome::Damaged("integrity check failed: " + verdict);
}

// Sets up the tables in a file that holds none yet.
OpenOutcome CreateSchema(sqlite3* db, const std::filesystem::path& path) {
  const std::string sql = std::string("BEGIN IMMEDIATE; ") + kCreateSchema +
                          "; PRAGMA application_id = " + std::to_string(kApplicationId) +
                          "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; COMMIT;";
  int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  if (code == SQLITE_OK) return OpenOutcome::Open();
  OpenOutcome outcome = FromCode(db, code, path);
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return outcome;
}

OpenOutcome CheckSchema(sqlite3* db, const std::filesystem::path& path, bool& empty) {
  std::int64_t tables = 0, application = 0, version = 0;
  int code = QueryInt(db, "SELECT count(*) FROM sqlite_schema", tables);
  if (code == SQLITE_OK) code = QueryInt(db, "PRAGMA application_id", application);
  if (code == SQLITE_OK) code = QueryInt(db, "PRAGMA user_version", version);
  if (code != SQLITE_OK) return FromCode(db, code, path);
  empty = tables == 0;
  if (empty) return OpenOutcome::Open();
  if (application != kApplicationId) return OpenOutcome::Damaged("not a preference store");
  if (version != kSchemaVersion) {
    return OpenOutcome::Damaged("unknown store version " + std::to_string(version));
  }
  return OpenOutcome::Open();
}

// Reads one row's value as its kind says; false when the row does not hold that kind.
bool ReadValue(sqlite3_stmt* row, PreferenceValue& value) {
  const std::int64_t kind = sqlite3_column_int64(row, 1);
  const int type = sqlite3_column_type(row, 2);
  if (kind == kIntKind && type == SQLITE_INTEGER) {
    const std::int64_t number = sqlite3_column_int64(row, 2);
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
      return false;
    }
    value = static_cast<int>(number);
    return true;
  }
  if (kind == kFloatKind && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
    value = static_cast<float>(sqlite3_column_double(row, 2));
    return true;
  }
  // SQLite keeps a NaN as NULL.
  if (kind == kFloatKind && type == SQLITE_NULL) {
    value = std::numeric_limits<float>::quiet_NaN();
    return true;
  }
  if (kind == kStringKind && type == SQLITE_TEXT) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
    value = std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 2)));
    return true;
  }
  return false;
}

std::string ReadKey(sqlite3_stmt* row) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
  return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
}

OpenOutcome LoadEntries(sqlite3* db, const std::filesystem::path& path, PreferenceMap& cache) {
  int code = SQLITE_OK;
  Statement rows = Prepare(db, "SELECT key, kind, value FROM prefs", code);
  if (code != SQLITE_OK) {
    if ((code & 0xff) == SQLITE_ERROR) return OpenOutcome::Damaged("no preference table");
    return FromCode(db, code, path);
  }
  while ((code = sqlite3_step(rows.get())) == SQLITE_ROW) {
    PreferenceValue value;
    std::string key = ReadKey(rows.get());
    if (ReadValue(rows.get(), value)) {
      cache.Put(key, std::move(value));
    } else {
      // One bad row costs that key only; the row stays in the file until it is rewritten.
      Debug::LogError("[Prefs]: Ignored the damaged entry \"" + key + "\" in " + Quoted(path));
    }
  }
  if (code == SQLITE_DONE) return OpenOutcome::Open();
  cache.Clear();
  return FromCode(db, code, path);
}

void UseDurableJournal(sqlite3* db, const std::filesystem::path& path) {
  int code = SQLITE_OK;
  Statement mode = Prepare(db, "PRAGMA journal_mode = WAL", code);
  std::string result;
  if (code == SQLITE_OK && sqlite3_step(mode.get()) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(mode.get(), 0);
    result = text ? reinterpret_cast<const char*>(text) : "";
  }
  // Without WAL the rollback journal still commits each frame atomically and durably.
  if (result != "wal") {
    Debug::LogWarning("[Prefs]: The store file " + Quoted(path) +
                      " cannot use WAL mode; using journal mode \"" + result + "\"");
  }
  sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
  const std::string limit = "PRAGMA journal_size_limit = " + std::to_string(kJournalBytesKept);
  sqlite3_exec(db, limit.c_str(), nullptr, nullptr, nullptr);
  sqlite3_wal_autocheckpoint(db, kCheckpointPages);
}

// SQLite takes a file too short for its header for an empty database and would write a
// fresh store over it; such a file holds nothing of ours and is damaged like any other.
OpenOutcome CheckHeader(const std::filesystem::path& path) {
  constexpr std::string_view kMagic("SQLite format 3\0", 16);
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error || size == 0) return OpenOutcome::Open();  // missing or new: nothing to lose
  std::ifstream file(path, std::ios::binary);
  std::string header(kMagic.size(), '\0');
  file.read(header.data(), static_cast<std::streamsize>(header.size()));
  if (file && header == kMagic) return OpenOutcome::Open();
  return OpenOutcome::Damaged("not a database file (" + std::to_string(size) + " bytes)");
}

// Opens and checks the file, filling `cache` from it.
OpenOutcome OpenFile(const std::filesystem::path& path, DbHandle& db, PreferenceMap& cache) {
  if (OpenOutcome header = CheckHeader(path); header.status != OpenOutcome::Status::kOpen) {
    return header;
  }
  sqlite3* raw = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE;
  int code = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  db.reset(raw);
  if (code != SQLITE_OK) return FromCode(db.get(), code, path);
  // Closing must not checkpoint into a file that turns out to be damaged.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  bool empty = false;
  OpenOutcome outcome = CheckIntegrity(db.get(), path);
  if (outcome.status == OpenOutcome::Status::kOpen) outcome = CheckSchema(db.get(), path, empty);
  if (outcome.status != OpenOutcome::Status::kOpen) return outcome;
  if (sqlite3_db_readonly(db.get(), "main") == 1) {
    // Its values still serve this session; nothing can be saved.
    if (!empty) outcome = LoadEntries(db.get(), path, cache);
    if (outcome.status != OpenOutcome::Status::kOpen) return outcome;
    return OpenOutcome::Unavailable("the file is read-only");
  }
  UseDurableJournal(db.get(), path);
  outcome = empty ? CreateSchema(db.get(), path) : LoadEntries(db.get(), path, cache);
  if (outcome.status == OpenOutcome::Status::kOpen) {
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  }
  return outcome;
}

// Reads a store that cannot be written, such as one in a folder the game may not write
// (WAL mode wants its -shm file beside it). Tried as a plain read-only open first, then
// as an unchanging file, which needs no side files at all. A file that another copy of the
// game is writing is never read as unchanging: that would miss its latest commits.
OpenOutcome ReadOnlyFile(const std::filesystem::path& path, PreferenceMap& cache,
                         bool may_be_changing) {
  OpenOutcome outcome = CheckHeader(path);
  if (outcome.status != OpenOutcome::Status::kOpen) return outcome;
  for (const bool immutable : {false, true}) {
    if (immutable && may_be_changing) break;
    const std::string uri = "file:" + path.string() + (immutable ? "?immutable=1" : "");
    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_EXRESCODE;
    const int code = sqlite3_open_v2(uri.c_str(), &raw, flags, nullptr);
    DbHandle db(raw);
    if (code != SQLITE_OK) {
      outcome = FromCode(db.get(), code, path);
      continue;
    }
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    bool empty = false;
    outcome = CheckIntegrity(db.get(), path);
    if (outcome.status == OpenOutcome::Status::kOpen) outcome = CheckSchema(db.get(), path, empty);
    if (outcome.status == OpenOutcome::Status::kOpen && !empty) {
      outcome = LoadEntries(db.get(), path, cache);
    }
    if (outcome.status == OpenOutcome::Status::kOpen) return outcome;
    cache.Clear();
  }
  return outcome;
}

constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};

// What stands at the store's name (or a side file's) when it is not a plain file, such as
// a folder, a named pipe or a link to a device; empty when it is a file or missing.
// Opening any of those would fail, hang or throw the progress away.
std::string NotAFile(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  switch (status.type()) {
    case std::filesystem::file_type::not_found:
    case std::filesystem::file_type::regular:
      return {};
    case std::filesystem::file_type::directory:
      return "a folder";
    case std::filesystem::file_type::fifo:
      return "a named pipe";
    case std::filesystem::file_type::character:
    case std::filesystem::file_type::block:
      return "a device";
    case std::filesystem::file_type::socket:
      return "a socket";
    default:
      return error ? error.message() : "not a file";
  }
}

std::string NotAStoreFile(const std::filesystem::path& path) {
  if (std::string what = NotAFile(path); !what.empty()) return Quoted(path) + " is " + what;
  for (const char* side : kSideFiles) {
    const std::filesystem::path side_path = path.string() + side;
    if (std::string what = NotAFile(side_path); !what.empty()) {
      return Quoted(side_path) + " is " + what;
    }
  }
  return {};
}

}  // namespace

// Held for as long as the store is open, so two copies of the game never write one save:
// an advisory lock on a file beside the store. A lock that cannot be made at all (a
// read-only folder) does not stop the game; such a store cannot be written anyway.
class SqlitePreferenceStore::WriterLock {
 public:
  explicit WriterLock(const std::filesystem::path& store) {
    const std::string name = store.string() + ".lock";
    fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd_ < 0) fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd_ < 0) return;
    int result = 0;
    do {
      result = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    held_by_other_ = result != 0 && errno == EWOULDBLOCK;
  }
  ~WriterLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;

  bool HeldByAnother() const { return held_by_other_; }

 private:
  int fd_ = -1;
  bool held_by_other_ = false;
};

namespace {

std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

bool AnyExists(const std::filesystem::path& path) {
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) return true;
  for (const char* side : kSideFiles) {
    std::filesystem::path side_path = path.string() + side;
    if (std::filesystem::exists(std::filesystem::symlink_status(side_path, error))) return true;
  }
  return false;
}

// A name next to `path` that neither this nor an earlier move has used.
std::filesystem::path AsideName(const std::filesystem::path& path) {
  const std::string base = path.string() + ".damaged-" + UtcStamp();
  std::filesystem::path name = base;
  for (int n = 2; AnyExists(name); ++n) name = base + "-" + std::to_string(n);
  return name;
}

// Renames the file and its side files; the side files go first, so a stale journal can
// never be applied to the fresh file that takes the old name.
bool MoveAside(const std::filesystem::path& path, const std::filesystem::path& aside,
               std::error_code& error) {
  for (const char* side : kSideFiles) {
    std::filesystem::path from = path.string() + side;
    if (!std::filesystem::exists(std::filesystem::symlink_status(from, error))) continue;
    std::filesystem::rename(from, aside.string() + side, error);
    if (error) return false;
  }
  std::filesystem::rename(path, aside, error);
  return !error;
}

}  // namespace

struct SqlitePreferenceStore::Database {
  DbHandle db;
  Statement begin, commit, rollback, upsert, remove;

  // Prepares the statements every commit uses. Returns the SQLite result code.
  int PrepareAll() {
    const std::pair<Statement*, const char*> statements[] = {
        {&begin, "BEGIN IMMEDIATE"},
        {&commit, "COMMIT"},
        {&rollback, "ROLLBACK"},
        {&upsert,
         "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
         "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
        {&remove, "DELETE FROM prefs WHERE key = ?1"},
    };
    int code = SQLITE_OK;
    for (const auto& [statement, sql] : statements) {
      *statement = Prepare(db.get(), sql, code);
      if (code != SQLITE_OK) return code;
    }
    return SQLITE_OK;
  }
};

namespace {

int Run(sqlite3_stmt* statement) {
  int code = sqlite3_step(statement);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return code == SQLITE_DONE ? SQLITE_OK : code;
}

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // A null pointer would bind NULL instead of an empty text.
  return sqlite3_bind_text64(statement, index, text.data() ? text.data() : "", text.size(),
                             SQLITE_TRANSIENT, SQLITE_UTF8);
}

int BindValue(sqlite3_stmt* statement, const PreferenceValue& value) {
  struct Binder {
    sqlite3_stmt* statement;
    int operator()(int number) const {
      sqlite3_bind_int(statement, 2, kIntKind);
      return sqlite3_bind_int(statement, 3, number);
    }
    int operator()(float number) const {
      sqlite3_bind_int(statement, 2, kFloatKind);
      if (std::isnan(number)) return sqlite3_bind_null(statement, 3);
      return sqlite3_bind_double(statement, 3, static_cast<double>(number));
    }
    int operator()(const std::string& text) const {
      sqlite3_bind_int(statement, 2, kStringKind);
      return BindText(statement, 3, text);
    }
  };
  return std::visit(Binder{statement}, value);
}

}  // namespace

// Commits the frames handed to it on a thread of its own, one transaction a frame, in the
// order they came. Only it touches the database once it runs.
class SqlitePreferenceStore::Writer {
 public:
  using Changes = std::map<std::string, std::optional<PreferenceValue>, std::less<>>;

  explicit Writer(Database& database) : database_(database) {
    if (kHasWorkerThreads) thread_ = std::thread([this] { Loop(); });
  }
  // Commits every frame still queued, then stops.
  ~Writer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  void Submit(Changes frame) {
    if (!thread_.joinable()) {
      // Without a writer thread the frame is committed now, in the caller's frame.
      {
        std::lock_guard lock(mutex_);
        ++submitted_;
      }
      Try(std::move(frame));
      return;
    }
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(frame));
      ++submitted_;
    }
    wake_.notify_all();
  }

  // Returns once every frame submitted so far has been tried.
  void WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return tried_ == submitted_; });
  }

  // What changed since the last call: why commits started failing, once per run of
  // failures, and whether a commit went through again after one.
  struct News {
    std::optional<std::string> failure;
    bool recovered = false;
  };
  News TakeNews() {
    std::lock_guard lock(mutex_);
    return {std::exchange(new_failure_, std::nullopt), std::exchange(recovered_, false)};
  }

  // True while the last commit tried failed.
  bool Failing() const {
    std::lock_guard lock(mutex_);
    return failing_;
  }

 private:
  void Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      Changes frame = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      Try(std::move(frame));
      lock.lock();
    }
  }

  // Commits one frame, with what a failed commit left behind; done with the lock free.
  void Try(Changes frame) {
    // Changes a failed commit left behind go with this frame; this frame's win.
    for (auto& [key, value] : frame) carried_.insert_or_assign(key, std::move(value));
    const std::string failure = Commit(carried_);
    std::lock_guard lock(mutex_);
    if (failure.empty()) {
      carried_.clear();
      // A failure the main thread has not heard of yet needs no word of recovery.
      if (failing_) recovered_ = !std::exchange(new_failure_, std::nullopt);
    } else if (!failing_) {
      new_failure_ = failure;
      recovered_ = false;
    }
    failing_ = !failure.empty();
    ++tried_;
    idle_.notify_all();
  }

  // Why the transaction failed; empty when it is in the file.
  std::string Commit(const Changes& changes);

  Database& database_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Changes> queue_;
  Changes carried_;  // the writer thread's own
  long long submitted_ = 0;
  long long tried_ = 0;
  bool stopping_ = false;
  bool failing_ = false;
  bool recovered_ = false;
  std::optional<std::string> new_failure_;
  std::thread thread_;  // last: it starts once everything above exists
};

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path path) : path_(std::move(path)) {
  Open();
  if (database_) writer_ = std::make_unique<Writer>(*database_);
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
  CommitPending();
  // A process that exits waits for its last commit; the lock goes once the file is closed.
  writer_.reset();
  database_.reset();
  lock_.reset();
}

void SqlitePreferenceStore::Open() {
  const std::string memory_only = "; progress is kept in memory only and will not be saved";
  if (path_.empty()) {
    Debug::LogError("[Prefs]: No folder for saved data" + memory_only);
    return;
  }
  const std::filesystem::path folder = path_.parent_path();
  if (!folder.empty() && !DataDirectory::Create(folder)) {
    Debug::LogError("[Prefs]: Cannot use the store file " + Quoted(path_) + memory_only);
    return;
  }
  if (const std::string what = NotAStoreFile(path_); !what.empty()) {
    Debug::LogError("[Prefs]: Cannot use the store file: " + what + ", not a file" + memory_only);
    return;
  }
  lock_ = std::make_unique<WriterLock>(path_);
  if (lock_->HeldByAnother()) {
    ReadWhileAnotherWrites();
    return;
  }
  auto database = std::make_unique<Database>();
  OpenOutcome outcome = OpenFile(path_, database->db, cache_);
  if (outcome.status != OpenOutcome::Status::kOpen && ReadsWithoutWriting(outcome.reason)) return;
  if (outcome.status == OpenOutcome::Status::kDamaged) {
    database->db.reset();
    cache_.Clear();
    const std::filesystem::path aside = AsideName(path_);
    std::error_code error;
    if (!MoveAside(path_, aside, error)) {
      Debug::LogError("[Prefs]: The store file " + Quoted(path_) + " is damaged (" +
                      outcome.reason + ") and could not be moved aside (" + error.message() + ")" +
                      memory_only);
      return;
    }
    Debug::LogError("[Prefs]: The store file " + Quoted(path_) + " is damaged (" + outcome.reason +
                    "); moved it to " + Quoted(aside) + " and starting with defaults");
    outcome = OpenFile(path_, database->db, cache_);
  }
  int code = SQLITE_OK;
  if (outcome.status == OpenOutcome::Status::kOpen) code = database->PrepareAll();
  if (outcome.status != OpenOutcome::Status::kOpen || code != SQLITE_OK) {
    const std::string reason =
        code != SQLITE_OK ? ErrorText(database->db.get(), code) : outcome.reason;
    Debug::LogError("[Prefs]: Cannot open the store file " + Quoted(path_) + " (" + reason + ")" +
                    memory_only);
    // Values read before the failure stay: they are the best this session has.
    return;
  }
  database_ = std::move(database);
}

void SqlitePreferenceStore::ReadWhileAnotherWrites() {
  std::error_code error;
  PreferenceMap values;
  const bool loaded = std::filesystem::exists(path_, error) &&
                      ReadOnlyFile(path_, values, true).status == OpenOutcome::Status::kOpen;
  if (loaded) cache_ = std::move(values);
  Debug::LogError("[Prefs]: The store file " + Quoted(path_) +
                  " is in use by another copy of the game; " +
                  (loaded ? "its saved progress is loaded, but " : "") +
                  "progress made in this one will not be saved");
}

bool SqlitePreferenceStore::ReadsWithoutWriting(const std::string& why_not_writable) {
  std::error_code error;
  if (!std::filesystem::exists(path_, error)) return false;
  PreferenceMap values;
  if (ReadOnlyFile(path_, values, false).status != OpenOutcome::Status::kOpen) return false;
  cache_ = std::move(values);
  Debug::LogError("[Prefs]: The store file " + Quoted(path_) + " can be read but not written (" +
                  why_not_writable + "); the saved progress is loaded, but progress made now " +
                  "will not be saved");
  return true;
}

void SqlitePreferenceStore::Write(std::string_view key, PreferenceValue value) {
  cache_.Put(key, value);
  pending_.insert_or_assign(std::string(key), std::move(value));
}

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
  cache_.DeleteKey(key);
  pending_.insert_or_assign(std::string(key), std::nullopt);
}

void SqlitePreferenceStore::CommitPending() {
  ReportFailure();
  if (pending_.empty()) return;
  if (!writer_) {
    pending_.clear();
    return;
  }
  writer_->Submit(std::exchange(pending_, {}));
}

void SqlitePreferenceStore::Flush() {
  CommitPending();
  if (writer_) writer_->WaitIdle();
  ReportFailure();
}

bool SqlitePreferenceStore::IsSaved() const {
  return writer_ && !writer_->Failing();
}

void SqlitePreferenceStore::ReportFailure() {
  if (!writer_) return;
  const Writer::News news = writer_->TakeNews();
  if (news.failure) {
    Debug::LogError("[Prefs]: Progress cannot be saved to the store file " + Quoted(path_) + " (" +
                    *news.failure + "); the game goes on and will retry");
  }
  if (news.recovered) Debug::Log("[Prefs]: Progress is saved to " + Quoted(path_) + " again");
}

std::string SqlitePreferenceStore::Writer::Commit(const Changes& changes) {
  Database& database = database_;
  sqlite3* db = database.db.get();
  int code = Run(database.begin.get());
  if (code != SQLITE_OK) return ErrorText(db, code);
  for (const auto& [key, value] : changes) {
    sqlite3_stmt* statement = value ? database.upsert.get() : database.remove.get();
    code = BindText(statement, 1, key);
    if (code == SQLITE_OK && value) code = BindValue(statement, *value);
    if (code == SQLITE_OK) code = Run(statement);
    if (code != SQLITE_OK) break;
  }
  if (code == SQLITE_OK) code = Run(database.commit.get());
  if (code == SQLITE_OK) return {};
  std::string failure = ErrorText(db, code);
  sqlite3_clear_bindings(database.upsert.get());
  sqlite3_clear_bindings(database.remove.get());
  Run(database.rollback.get());
  return failure;
}

}  // namespace unpark
