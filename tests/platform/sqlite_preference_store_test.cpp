/*
 * Tests the preference store against real SQLite files, including damaged, locked, read-only and
 * full ones and a writer killed in mid-run. Values set on a store are readable from it at once;
 * CommitFrame hands a frame of changes to the store's writer, Flush waits until they are dealt
 * with, and closing the store commits what is left. The tests therefore close or flush a store and
 * then look at the file through a new store, a plain SQLite connection or the raw bytes.
 * LogCapture is set up before the step under test, because how often a problem is reported matters
 * as much as the outcome. Tests that fork leave the child through _exit or a kill, so that it
 * cannot run the fixture's cleanup on the folder it shares with the parent.
 */
#include "platform/sqlite/sqlite_preference_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/debug_log.h"

namespace unpark {
namespace {

namespace fs = std::filesystem;

// A scratch folder of its own for each instance: the process id separates test programs and the
// counter separates instances within one.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("unpark-sqlite-prefs-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // A folder left behind by an earlier process with the same id would otherwise bring old files
    // into the test.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    // The overload with an error code does not throw for file system errors, which would end the
    // program from inside a destructor.
    std::error_code error;
    fs::remove_all(path_, error);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A file that cannot be opened reads as an empty string.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The same seed gives the same bytes, so a test can build the expected content again instead of
// keeping it.
std::string Garbage(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

// Runs SQL on the file with a plain connection, as another program would.
void RunSql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Gives the first column of the first row, or an empty string when the SQL fails or finds no row.
std::string QueryText(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* statement = nullptr;
  std::string result;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    // The text belongs to the statement, so it has to be copied before the statement is finalized.
    result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return result;
}

// The damaged copies in `dir`, without their side files.
std::vector<fs::path> DamagedCopies(const fs::path& dir) {
  std::vector<fs::path> copies;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    const bool side =
        name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
    if (name.find(".damaged-") != std::string::npos && !side) copies.push_back(entry.path());
  }
  // Directory iteration has no fixed order.
  std::sort(copies.begin(), copies.end());
  return copies;
}

int ErrorCount(const LogCapture& capture) {
  int errors = 0;
  for (const LogLine& line : capture.Lines()) errors += line.level == LogLevel::kError;
  return errors;
}

// The folder is a member of the fixture, so it outlives the stores a test body creates and is
// removed after they have closed.
class SqlitePreferenceStoreTest : public ::testing::Test {
 protected:
  fs::path File() const { return dir_.path() / "prefs.sqlite"; }

  TempDir dir_;
};

TEST_F(SqlitePreferenceStoreTest, ValuesAndTheirTypesSurviveAReopen) {
  // The explicit length keeps the part after the zero byte; without it the key would end at "nul".
  const std::string nul_key("nul\0key", 7);
  const std::string injection = "x'); DROP TABLE prefs; --";
  {
    SqlitePreferenceStore store(File());
    ASSERT_TRUE(store.IsPersistent());
    store.SetInt("gone", 1);
    store.SetString("retyped", "text first");
    store.CommitFrame();

    // The previous frame already holds both keys, so this one has to remove one saved value and
    // change the type of another.
    store.DeleteKey("gone");
    store.SetInt("retyped", 7);
    store.SetInt("coins", -42);
    store.SetInt("max", std::numeric_limits<int>::max());
    store.SetFloat("volume", 0.1f);
    store.SetFloat("negative_zero", -0.0f);
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store.SetFloat("infinity", -std::numeric_limits<float>::infinity());
    store.SetString("name", "Kr\xc3\xa4mer");
    store.SetString("empty", "");
    store.SetString(injection, "it's");
    store.SetString(nul_key, std::string("a\0b", 3));
    store.CommitFrame();
  }
  LogCapture capture;
  SqlitePreferenceStore store(File());
  EXPECT_TRUE(capture.Lines().empty());
  EXPECT_FALSE(store.HasKey("gone"));
  EXPECT_EQ(store.GetInt("retyped", -1), 7);
  // Reading a key as another type gives the fallback, with no conversion: the int -42 read as a
  // float gives 2.5, and the float 0.1 read as an int further down gives 3.
  EXPECT_EQ(store.GetString("retyped", "fallback"), "fallback");
  EXPECT_EQ(store.GetInt("coins"), -42);
  EXPECT_EQ(store.GetFloat("coins", 2.5f), 2.5f);
  EXPECT_EQ(store.GetInt("max"), std::numeric_limits<int>::max());
  EXPECT_EQ(store.GetFloat("volume"), 0.1f);
  // Negative zero compares equal to zero and NaN to nothing, so sign and NaN are tested directly.
  // The positive fallback makes a lost key fail too.
  EXPECT_TRUE(std::signbit(store.GetFloat("negative_zero", 1.0f)));
  EXPECT_TRUE(std::isnan(store.GetFloat("nan")));
  EXPECT_EQ(store.GetFloat("infinity"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(store.GetInt("volume", 3), 3);
  EXPECT_EQ(store.GetString("name"), "Kr\xc3\xa4mer");
  EXPECT_TRUE(store.HasKey("empty"));
  EXPECT_EQ(store.GetString("empty", "fallback"), "");
  EXPECT_EQ(store.GetString(injection), "it's");
  EXPECT_EQ(store.GetString(nul_key), std::string("a\0b", 3));
  EXPECT_EQ(QueryText(File(), "PRAGMA journal_mode"), "wal");
}

TEST_F(SqlitePreferenceStoreTest, WritesReachTheFileOnceTheirFrameIsHandedOver) {
  // Opens another store on the file for each look, because the first one also answers with values
  // that are not written yet.
  auto stored = [&](const char* key) { return SqlitePreferenceStore(File()).GetInt(key, -1); };
  SqlitePreferenceStore store(File());

  store.SetInt("a", 1);
  EXPECT_EQ(store.GetInt("a"), 1);
  EXPECT_EQ(stored("a"), -1) << "nothing is written before the frame ends";
  store.CommitFrame();
  store.Flush();
  EXPECT_EQ(stored("a"), 1);

  // Frames land in the order they ended: the last one's value stays.
  for (int frame = 2; frame <= 40; ++frame) {
    store.SetInt("a", frame);
    // Frame 39 ends with the key deleted and frame 40 sets it again, so 40 is left only if both
    // land in order.
    if (frame % 3 == 0) store.DeleteKey("a");
    store.CommitFrame();
  }
  store.Flush();
  EXPECT_EQ(stored("a"), 40);

  store.DeleteKey("a");
  // No CommitFrame here: Flush also has to hand over the frame still open.
  store.Flush();
  EXPECT_EQ(stored("a"), -1);
}

TEST_F(SqlitePreferenceStoreTest, AFailedCommitIsReportedOnceAndItsChangesGoWithTheNextFrame) {
  SqlitePreferenceStore store(File());
  ASSERT_TRUE(store.IsPersistent());
  // Another program holds the file's write lock for longer than the store waits.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
  // An immediate transaction takes the write lock while reading stays possible, so the store
  // remains open and just its commits fail.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  LogCapture capture;
  store.SetInt("a", 1);
  store.Flush();
  store.SetInt("b", 2);
  store.CommitFrame();
  // A second failed attempt, which must not add a second error to the log.
  store.Flush();
  EXPECT_EQ(ErrorCount(capture), 1);
  EXPECT_TRUE(capture.ContainsFragment("will retry"));
  EXPECT_EQ(store.GetInt("a"), 1) << "the session keeps its values";

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // Only c is new, yet this flush must also bring a and b, whose commits failed earlier.
  store.SetInt("c", 3);
  store.Flush();
  EXPECT_TRUE(store.IsSaved());
  EXPECT_EQ(QueryText(File(), "SELECT group_concat(value, ',') FROM prefs ORDER BY key"), "1,2,3");
  EXPECT_EQ(ErrorCount(capture), 1);
}

TEST_F(SqlitePreferenceStoreTest, ClosingCommitsWhatIsPending) {
  // The temporary store is destroyed at the end of the statement, so closing it is the only thing
  // that can save the value.
  SqlitePreferenceStore(File()).SetInt("coins", 9);
  EXPECT_EQ(SqlitePreferenceStore(File()).GetInt("coins"), 9);
}

// One way of spoiling the file at the given path. The name becomes part of the test's name, so it
// must be unique and made of letters, digits or underscores.
struct DamageCase {
  const char* name;
  std::function<void(const fs::path&)> damage;
};

// GoogleTest finds this by argument type and prints the name when a case fails, so it has to stay
// in the namespace of DamageCase.
void PrintTo(const DamageCase& c, std::ostream* os) {
  *os << c.name;
}

// Writes over 20,000 bytes of values, enough to spread the table over several pages. Closing the
// store matters too: the last connection to leave folds SQLite's log into the main file, which is
// the one the callers go on to damage.
void WriteStoreWithManyKeys(const fs::path& file) {
  SqlitePreferenceStore store(file);
  for (int i = 0; i < 200; ++i) store.SetString("key_" + std::to_string(i), std::string(100, 'v'));
}

const DamageCase kDamageCases[] = {
    {"Garbage", [](const fs::path& file) { WriteBytes(file, Garbage(5000, 1)); }},
    // Too short for a database header, which SQLite would take for an empty database.
    {"OneByte", [](const fs::path& file) { WriteBytes(file, "x"); }},
    {"HalfAHeader", [](const fs::path& file) { WriteBytes(file, "SQLite for"); }},
    {"ForeignSchema",
     [](const fs::path& file) {
       // A sound database, but with none of the store's own tables.
       RunSql(file,
              "CREATE TABLE scores (player TEXT, points INT); "
              "INSERT INTO scores VALUES ('ann', 12);");
     }},
    {"OtherStoreVersion",
     [](const fs::path& file) {
       WriteStoreWithManyKeys(file);
       RunSql(file, "PRAGMA user_version = 99");
     }},
    {"TornPage",
     [](const fs::path& file) {
       WriteStoreWithManyKeys(file);
       // Opening for reading as well keeps the existing content; an output stream alone would cut
       // the file to nothing before the seek.
       std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
       out.seekp(4096);  // the whole second page: the root of the table
       out << Garbage(4096, 2);
     }},
};

class DamagedStoreTest : public SqlitePreferenceStoreTest,
                         public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStoreTest, IsMovedAsideKeptAndReplacedByAnEmptyStore) {
  GetParam().damage(File());
  // Taken after the damage and before the store opens the file, so it is what the copy set aside
  // has to match byte for byte.
  const std::string original = ReadBytes(File());
  {
    LogCapture capture;
    SqlitePreferenceStore store(File());
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].level, LogLevel::kError);
    EXPECT_TRUE(capture.ContainsFragment("is damaged"));
    EXPECT_TRUE(capture.ContainsFragment(File().string()));
    EXPECT_TRUE(store.IsPersistent());
    // Two of the cases start from a store that did hold this key, so nothing may be carried over
    // from the old file.
    EXPECT_FALSE(store.HasKey("key_0"));
    store.SetInt("fresh", 1);
  }
  const std::vector<fs::path> copies = DamagedCopies(dir_.path());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(ReadBytes(copies[0]), original);

  // The damage is reported when it is found and not again: the replacement opens without a line in
  // the log.
  LogCapture capture;
  SqlitePreferenceStore reopened(File());
  EXPECT_TRUE(capture.Lines().empty());
  EXPECT_EQ(reopened.GetInt("fresh"), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedStoreTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(SqlitePreferenceStoreTest, DamageTwiceInOneSecondKeepsBothCopiesWithTheirSideFiles) {
  const fs::path wal = File().string() + "-wal";
  // Both rounds normally fall within one second, so a copy's name cannot rest on the time in
  // seconds alone. Each round has its own seeds, which makes an overwritten copy show up as
  // missing bytes.
  for (unsigned round = 0; round < 2; ++round) {
    WriteBytes(File(), Garbage(3000, 10 + round));
    WriteBytes(wal, Garbage(1000, 20 + round));
    SqlitePreferenceStore store(File());
    EXPECT_TRUE(store.IsPersistent());
  }
  const std::vector<fs::path> copies = DamagedCopies(dir_.path());
  ASSERT_EQ(copies.size(), 2u);
  std::vector<std::string> mains, wals;
  for (const fs::path& copy : copies) {
    mains.push_back(ReadBytes(copy));
    wals.push_back(ReadBytes(copy.string() + "-wal"));
  }
  // The order of the copies' names need not be the order of the rounds, so both sides are sorted
  // before comparing.
  std::sort(mains.begin(), mains.end());
  std::sort(wals.begin(), wals.end());
  std::vector<std::string> expected_mains = {Garbage(3000, 10), Garbage(3000, 11)};
  std::vector<std::string> expected_wals = {Garbage(1000, 20), Garbage(1000, 21)};
  std::sort(expected_mains.begin(), expected_mains.end());
  std::sort(expected_wals.begin(), expected_wals.end());
  EXPECT_EQ(mains, expected_mains);
  EXPECT_EQ(wals, expected_wals);
}

TEST_F(SqlitePreferenceStoreTest, FileLockedByAnotherProgramIsLeftAlone) {
  SqlitePreferenceStore(File()).SetInt("coins", 3);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
  // With an exclusive lock the store cannot even read the file. That must not pass for damage: the
  // file stays in place, and the session goes on without saving.
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  const std::string before = ReadBytes(File());
  {
    LogCapture capture;
    SqlitePreferenceStore store(File());
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_EQ(ErrorCount(capture), 1);
    store.SetInt("coins", 4);
    store.CommitFrame();
  }
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(DamagedCopies(dir_.path()).empty());
  EXPECT_EQ(ReadBytes(File()), before);
  // The 4 set during the lock is dropped for good, not written once the lock has gone.
  EXPECT_EQ(SqlitePreferenceStore(File()).GetInt("coins"), 3);
}

// Makes a file that no one may write, or a folder that no one may add files to, root
// included: the immutable flag (as chattr +i sets it) refuses writes to a file and new files
// in a folder, such as the -shm file WAL mode wants, while the files already in a folder stay
// writable. Where the flag is not available, and not running as root, plain permissions do
// the same.
class Unwritable {
 public:
  explicit Unwritable(fs::path path) : path_(std::move(path)) {
    // The flag is tried first because it also stops root, whom plain permissions do not.
    immutable_ = SetImmutable(true);
    if (!immutable_ && geteuid() != 0) {
      // A folder keeps its execute permission, without which the files in it could not be reached
      // at all.
      fs::permissions(path_, fs::is_directory(path_) ? fs::perms::owner_read | fs::perms::owner_exec
                                                     : fs::perms::owner_read);
      chmodded_ = true;
    }
  }
  // Must run before the scratch folder is removed, since files in an unwritable folder cannot be
  // deleted. A local variable in the test body goes before the fixture's members do.
  ~Unwritable() {
    if (immutable_) SetImmutable(false);
    if (chmodded_)
      fs::permissions(path_,
                      fs::perms::owner_read | fs::perms::owner_write |
                          (fs::is_directory(path_) ? fs::perms::owner_exec : fs::perms::none));
  }
  // True when writing is refused: a new file in the folder, or opening the file to write.
  bool Holds() const {
    if (!fs::is_directory(path_)) {
      // Opened without truncation, so the attempt leaves the content alone even when it succeeds.
      const int fd = ::open(path_.c_str(), O_WRONLY);
      if (fd < 0) return true;
      ::close(fd);
      return false;
    }
    // Actually tries to create a file, as neither way of blocking may have worked, for example for
    // root on a file system without the flag. The tests skip themselves in that case.
    const fs::path probe = path_ / "probe";
    const int fd = ::open(probe.c_str(), O_CREAT | O_WRONLY, 0600);
    if (fd < 0) return true;
    ::close(fd);
    fs::remove(probe);
    return false;
  }

 private:
  bool SetImmutable(bool on) const {
    const int fd = ::open(path_.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      // Changes this one bit and writes the other flags back as they were read.
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
  }

  fs::path path_;
  bool immutable_ = false;
  bool chmodded_ = false;
};

TEST_F(SqlitePreferenceStoreTest, AReadOnlyFolderStillGivesTheSavedProgress) {
  // A folder below the scratch folder is locked, so the scratch folder itself stays writable.
  const fs::path folder = dir_.path() / "data";
  const fs::path file = folder / "prefs.sqlite";
  {
    SqlitePreferenceStore store(file);
    ASSERT_TRUE(store.IsPersistent());
    store.SetString("settings_current_level_id", "7");
  }
  const std::string before = ReadBytes(file);
  {
    Unwritable unwritable(folder);
    if (!unwritable.Holds()) GTEST_SKIP() << "cannot make a folder unwritable here";
    LogCapture capture;
    // Declared after the guard, so the store closes while the folder is still unwritable.
    SqlitePreferenceStore store(file);
    EXPECT_EQ(store.GetString("settings_current_level_id"), "7");
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_EQ(ErrorCount(capture), 1);
    EXPECT_TRUE(capture.ContainsFragment("will not be saved")) << capture.Lines()[0].text;
    store.SetString("settings_current_level_id", "8");
    store.CommitFrame();
    EXPECT_EQ(store.GetString("settings_current_level_id"), "8") << "this session goes on";
  }
  EXPECT_TRUE(DamagedCopies(folder).empty());
  EXPECT_EQ(ReadBytes(file), before);
  EXPECT_EQ(SqlitePreferenceStore(file).GetString("settings_current_level_id"), "7");
}

TEST_F(SqlitePreferenceStoreTest, NowhereToSaveKeepsValuesInMemory) {
  WriteBytes(dir_.path() / "a_file", "x");
  // An empty path, and one that leads through a regular file, where no folder can be created, not
  // even by root.
  for (const fs::path& path : {fs::path(), dir_.path() / "a_file" / "sub" / "prefs.sqlite"}) {
    LogCapture capture;
    SqlitePreferenceStore store(path);
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_GE(ErrorCount(capture), 1) << path;
    EXPECT_TRUE(capture.ContainsFragment("memory only")) << path;
    store.SetInt("coins", 5);
    store.CommitFrame();
    EXPECT_EQ(store.GetInt("coins"), 5);
  }
}

// Kills a child process however the test leaves the scope.
struct ChildGuard {
  pid_t pid;
  ~ChildGuard() {
    // With 0, kill would signal the test's own process group, and with -1 every process it may
    // signal.
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  void Kill() {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // The child has been waited for, so its id may be given to another process; zero stops the
    // destructor from signalling that one.
    pid = 0;
    // A writer that left by itself, with 0 or 2, would mean the kill had tested nothing.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended early";
  }
};

// Something other than a store file under the store's name: opening it must neither hang
// (a named pipe blocks a reader until a writer comes) nor touch it.
struct NotAFileCase {
  const char* name;
  std::function<void(const fs::path&)> make;
  fs::file_type type;  // what is there afterwards, as before
};

void PrintTo(const NotAFileCase& c, std::ostream* os) {
  *os << c.name;
}

const NotAFileCase kNotAFileCases[] = {
    {"NamedPipe", [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
     fs::file_type::fifo},
    {"Folder", [](const fs::path& file) { fs::create_directory(file); }, fs::file_type::directory},
    {"LinkToDevNull", [](const fs::path& file) { fs::create_symlink("/dev/null", file); },
     fs::file_type::character},
    {"NamedPipeForItsLog",
     [](const fs::path& file) {
       // This store closes within the statement and takes its log file with it, which leaves the
       // name free for the pipe. The main file is then a regular one and only the log is not.
       SqlitePreferenceStore(file).SetInt("coins", 3);
       ASSERT_EQ(mkfifo((file.string() + "-wal").c_str(), 0600), 0);
     },
     fs::file_type::regular},
};

class NotAFileTest : public SqlitePreferenceStoreTest,
                     public ::testing::WithParamInterface<NotAFileCase> {};

TEST_P(NotAFileTest, IsLeftAloneAndTheSessionPlaysInMemorySayingSoOnce) {
  GetParam().make(File());
  {
    LogCapture capture;
    SqlitePreferenceStore store(File());
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_FALSE(store.IsSaved());
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].level, LogLevel::kError);
    EXPECT_TRUE(capture.ContainsFragment("will not be saved")) << capture.Lines()[0].text;
    EXPECT_TRUE(capture.ContainsFragment(File().string())) << capture.Lines()[0].text;
    store.SetInt("coins", 5);
    store.Flush();
    EXPECT_EQ(store.GetInt("coins"), 5);
    // Changing a value and flushing adds nothing to the line logged on opening.
    EXPECT_EQ(capture.Lines().size(), 1u);
  }
  // The status follows links, so the link to /dev/null counts as a character device; a store file
  // put in place of the pipe, folder or link would show as a regular file.
  EXPECT_EQ(fs::status(File()).type(), GetParam().type);
  EXPECT_TRUE(DamagedCopies(dir_.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Things, NotAFileTest, ::testing::ValuesIn(kNotAFileCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(SqlitePreferenceStoreTest, AReadOnlyFileGivesTheSavedProgressAndSaysNothingIsSaved) {
  {
    SqlitePreferenceStore store(File());
    store.SetString("settings_current_level_id", "7");
  }
  const std::string before = ReadBytes(File());
  {
    // Just the file is locked here, while its folder still accepts new files.
    Unwritable unwritable(File());
    if (!unwritable.Holds()) GTEST_SKIP() << "cannot make a file unwritable here";
    LogCapture capture;
    SqlitePreferenceStore store(File());
    EXPECT_EQ(store.GetString("settings_current_level_id"), "7");
    EXPECT_FALSE(store.IsSaved());
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_TRUE(capture.ContainsFragment("will not be saved")) << capture.Lines()[0].text;
    store.SetString("settings_current_level_id", "8");
    store.Flush();
    EXPECT_EQ(capture.Lines().size(), 1u);
  }
  // The 8 stays in that session's memory.
  EXPECT_EQ(ReadBytes(File()), before);
  EXPECT_TRUE(DamagedCopies(dir_.path()).empty());
}

// Lets no file of this process grow past a few bytes while it lives, as a full disk
// would: writes beyond the limit come back short or refused (the signal they would raise
// is ignored). Space comes back when it goes.
class FullDisk {
 public:
  FullDisk() {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // The signal's default action ends the process. It is ignored before the limit drops, so that
    // a write too far fails with an error instead.
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved_;
    // Only the soft limit is lowered. The hard one stays, so the destructor can raise the limit
    // again without special rights.
    tiny.rlim_cur = 1;
    setrlimit(RLIMIT_FSIZE, &tiny);
  }
  ~FullDisk() {
    // The limit goes back before the signal handler, so no write can meet the tiny limit while the
    // signal is deadly again.
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  // A copy would restore the limit and the handler a second time.
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST_F(SqlitePreferenceStoreTest, AFullDiskKeepsTheLastSaveWholeAndSavesAgainWhenSpaceReturns) {
  SqlitePreferenceStore store(File());
  store.SetInt("level", 4);
  store.SetString("text", std::string(3000, 'a'));
  store.Flush();
  ASSERT_TRUE(store.IsSaved());

  // Starts after the first save, so it holds just what the full disk and the recovery report.
  LogCapture capture;
  // Checked once space is back: a report written to a file meanwhile would be lost.
  bool saved_while_full = true;
  // Collected inside the block and checked after it.
  std::string level_in_file, text_in_file;
  {
    FullDisk full;
    // Four frames fail in a row and may lead to one error between them.
    for (int frame = 5; frame <= 8; ++frame) {
      store.SetInt("level", frame);
      store.SetString("text", std::string(3000, static_cast<char>('a' + frame)));
      store.CommitFrame();
    }
    store.Flush();
    saved_while_full = store.IsSaved();
    // What another reader of the file sees meanwhile.
    level_in_file = QueryText(File(), "SELECT value FROM prefs WHERE key = 'level'");
    text_in_file = QueryText(File(), "SELECT value FROM prefs WHERE key = 'text'");
  }
  EXPECT_FALSE(saved_while_full);
  EXPECT_EQ(store.GetInt("level"), 8) << "the session goes on";
  EXPECT_EQ(ErrorCount(capture), 1);
  EXPECT_TRUE(capture.ContainsFragment("cannot be saved"));
  EXPECT_EQ(level_in_file, "4") << "the last save stays whole";
  EXPECT_EQ(text_in_file, std::string(3000, 'a'));

  // A new change after space returns; the values of the failed frames must reach the file with it,
  // so level is read as 8 below.
  store.SetInt("coins", 1);
  store.Flush();
  EXPECT_TRUE(store.IsSaved());
  EXPECT_TRUE(capture.ContainsFragment("saved to")) << "the log says saving works again";
  EXPECT_EQ(ErrorCount(capture), 1);
  EXPECT_EQ(QueryText(File(), "SELECT value FROM prefs WHERE key = 'level'"), "8");
  EXPECT_EQ(QueryText(File(), "SELECT value FROM prefs WHERE key = 'coins'"), "1");
}

// Adds up the database and its side files; one that is not there counts as nothing.
std::uintmax_t Footprint(const fs::path& file) {
  std::uintmax_t bytes = 0;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file.string() + suffix, error);
    if (!error) bytes += size;
  }
  return bytes;
}

TEST_F(SqlitePreferenceStoreTest, TheFileAndItsLogStaySmallOverALongSession) {
  SqlitePreferenceStore store(File());
  std::uintmax_t largest = 0;
  // A long session's worth of frames, each saving a little progress as a won level does.
  for (int frame = 0; frame < 3000; ++frame) {
    store.SetString("settings_current_level_id", std::to_string(frame));
    store.SetString("settings_total_coins_count_id", std::to_string(frame * 7));
    store.SetInt("Unlocked_Bonus_Levels", frame % 4);
    store.CommitFrame();
    if (frame % 100 == 99) {
      // Without waiting, the size could be taken while frames are still on their way to the file.
      // It is measured with the store open, as closing it would fold the log away.
      store.Flush();
      largest = std::max(largest, Footprint(File()));
    }
  }
  // The frames rewrite the same three keys, so the data stays tiny and anything near 400 KiB would
  // come from a log that is not being reused.
  EXPECT_LT(largest, 400u * 1024u);
}

// One copy of the game holds the save while the test's process opens it too.
TEST_F(SqlitePreferenceStoreTest, ASecondCopyOfTheGameLoadsTheSaveButNeverWritesIt) {
  // The child reports over the first pipe that its save is in place, and waits on the second until
  // the parent has tried to write.
  int ready[2], go[2];
  ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(go, O_CLOEXEC), 0);
  // The fork comes before this process opens a store, as an SQLite connection must not be carried
  // into a child.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(ready[0]);
    close(go[1]);
    {
      SqlitePreferenceStore first(File());
      first.SetString("settings_current_level_id", "95");
      first.SetString("settings_total_coins_count_id", "2900");
      first.Flush();
      char byte = first.IsSaved() ? 1 : 0;
      if (write(ready[1], &byte, 1) != 1 || read(go[0], &byte, 1) != 1) _exit(3);
      // Set after the second copy has tried to write, and committed by the closing brace: the
      // first copy must still be able to save.
      first.SetString("settings_total_coins_count_id", "2950");
    }
    // Leaves without returning into GoogleTest, whose cleanup would delete the folder the parent
    // is using.
    _exit(0);
  }
  // With its own copy of the writing end closed, the parent's read ends at once if the child dies,
  // instead of waiting forever.
  close(ready[1]);
  close(go[0]);
  ChildGuard child{pid};
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 1);
  {
    LogCapture capture;
    SqlitePreferenceStore second(File());
    EXPECT_FALSE(second.IsPersistent());
    EXPECT_FALSE(second.IsSaved());
    EXPECT_EQ(second.GetString("settings_current_level_id"), "95") << "it plays on from the save";
    ASSERT_EQ(ErrorCount(capture), 1);
    EXPECT_TRUE(capture.ContainsFragment("another copy of the game")) << capture.Lines()[0].text;
    second.SetString("settings_current_level_id", "0");
    second.SetString("settings_total_coins_count_id", "0");
    // These zeros must go nowhere, even though the second copy flushes them.
    second.Flush();
    ASSERT_EQ(write(go[1], &byte, 1), 1);
    int status = 0;
    // Waits while the second store is still open, so the first copy's last save happens alongside
    // it. The child is then already collected, hence the guard is cleared.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    child.pid = 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  close(ready[0]);
  close(go[1]);
  LogCapture capture;
  SqlitePreferenceStore reopened(File());
  EXPECT_TRUE(reopened.IsPersistent()) << "the save is free once the first copy has gone";
  EXPECT_TRUE(capture.Lines().empty());
  EXPECT_EQ(reopened.GetString("settings_current_level_id"), "95");
  EXPECT_EQ(reopened.GetString("settings_total_coins_count_id"), "2950");
}

// The writer in the kill test: every frame sets each key to the frame's number.
constexpr int kIntKeys = 6;

void WriteFrame(PreferenceStore& store, int frame) {
  store.SetInt("frame", frame);
  for (int i = 0; i < kIntKeys; ++i) store.SetInt("int_" + std::to_string(i), frame);
  // Halves are exact in binary, so the reader can compare for equality: frame 3 gives 1.5.
  store.SetFloat("float", static_cast<float>(frame) * 0.5f);
  // Long and changing in length, so frames span pages and the log checkpoints now and then.
  store.SetString("text", std::string(1000 + frame % 3000, static_cast<char>('a' + frame % 26)));
}

// Takes the number stored under "frame" and checks that the other keys belong to the same frame; a
// mix of two frames fails.
void ExpectWholeFrame(const PreferenceStore& store, int frame) {
  for (int i = 0; i < kIntKeys; ++i) EXPECT_EQ(store.GetInt("int_" + std::to_string(i)), frame);
  // Frame 0 means that no frame was committed yet. The missing ints read as 0 and match, but there
  // is no text to compare.
  if (frame == 0) return;
  EXPECT_EQ(store.GetFloat("float"), static_cast<float>(frame) * 0.5f);
  EXPECT_EQ(store.GetString("text"),
            std::string(1000 + frame % 3000, static_cast<char>('a' + frame % 26)));
}

// Every fifth frame is flushed and reported as durable (its number); the others are only
// handed to the store's writer and reported as such (the number negated). Runs until killed.
[[noreturn]] void RunWriter(const fs::path& file, int report) {
  try {
    SqlitePreferenceStore store(file);
    // Goes on from the last saved frame, so the numbers keep rising from one killed writer to the
    // next.
    int frame = store.GetInt("frame");
    for (int n = 0; n < 1'000'000; ++n) {
      WriteFrame(store, ++frame);
      const bool flushed = frame % 5 == 0;
      if (flushed) {
        store.Flush();
      } else {
        store.CommitFrame();
      }
      const int reported = flushed ? frame : -frame;
      // Sent only after the call above has returned, so a positive number vouches for a finished
      // flush. A write this small to a pipe is not split, so the parent gets whole numbers.
      if (write(report, &reported, sizeof reported) != sizeof reported) break;
    }
  } catch (...) {
    // An exception must not travel up into the child's copy of the test program; the separate code
    // tells it apart from a normal end.
    _exit(2);
  }
  _exit(0);
}

// Waits for one report; false on end of stream or after a long stall.
bool ReadReport(int fd, int& frame, int timeout_ms) {
  pollfd ready{fd, POLLIN, 0};
  // A closed pipe also counts as ready; the read then returns 0 bytes and the result is false.
  // With a timeout of 0 this just takes what is already there.
  if (poll(&ready, 1, timeout_ms) != 1) return false;
  return read(fd, &frame, sizeof frame) == sizeof frame;
}

TEST_F(SqlitePreferenceStoreTest, KilledWriterLeavesEveryCommittedFrameWhole) {
  // A fixed seed repeats the same choices and delays in each run, though the exact moment of a
  // kill still varies.
  std::mt19937 random(20240611);
  int last_seen = 0;
  for (int round = 0; round < 40; ++round) {
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      RunWriter(File(), fds[1]);
    }
    // Otherwise this process would keep the pipe open itself and not see its end.
    close(fds[1]);
    ChildGuard child{pid};
    // Starts from what the previous round found in the file, which must not be lost even if this
    // writer is killed before reporting.
    int durable = last_seen;  // flushed: must be in the file
    int handed = last_seen;   // handed to the writer: may be
    auto take = [&](int report) {
      // After the reports -4, 5 and -6, durable is 5 and handed is 6.
      if (report > 0) durable = report;
      handed = std::max(handed, std::abs(report));
    };
    int report = 0;
    // Half the rounds let the writer get going first, so kills also land mid-run.
    if (random() % 2 == 0) {
      ASSERT_TRUE(ReadReport(fds[0], report, 10'000)) << round;
      take(report);
    }
    // Up to 15 milliseconds, so kills can strike while the store is opening, writing or flushing.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 15'000));
    // The kill comes before the last reports are read: the pipe keeps what was sent, and no more
    // can be added, so the final durable number is known.
    child.Kill();
    while (ReadReport(fds[0], report, 0)) take(report);
    close(fds[0]);

    LogCapture capture;
    SqlitePreferenceStore store(File());
    ASSERT_TRUE(store.IsPersistent()) << round;
    // A killed writer is an ordinary event, recovered without a word, and must not be taken for
    // damage.
    EXPECT_TRUE(capture.Lines().empty()) << round;
    const int frame = store.GetInt("frame");
    EXPECT_GE(frame, durable) << round;
    // The writer may die between handing over a frame and reporting it, so one frame more than
    // reported is allowed: with 5 durable and 6 handed over, the file may hold 5, 6 or 7.
    EXPECT_LE(frame, handed + 1) << round;
    ExpectWholeFrame(store, frame);
    last_seen = frame;
  }
  // Guards against a run in which no writer got as far as saving a frame, where the checks above
  // would pass on an empty store.
  EXPECT_GT(last_seen, 0);
  EXPECT_TRUE(DamagedCopies(dir_.path()).empty());
}

}  // namespace
}  // namespace unpark
