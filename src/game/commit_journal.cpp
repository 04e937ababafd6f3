/*
 * Reduces the kept preferences to a digest per frame and leaves a trail on disk from which the
 * next start can tell whether the state it loaded was ever committed. RecordFrame runs ahead of
 * the wrapped store's own commit or flush, and Flush adds its mark only afterwards.
 * VerifyLoadedState belongs before the first commit, because it also sets the frame number from
 * which this process counts on.
 */
#include "game/commit_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "analytics/firebase_connection.h"
#include "flow/game_settings_prefs.h"
#include "flow/raw_pref_keys.h"
#include "ui/store_manager.h"

namespace unpark {
namespace {

using P = GameSettingsPrefs;

// The list and its order are part of the digest. Adding, removing or moving a key changes the
// digest of an unchanged store, so a journal written under another list no longer matches.
std::vector<std::string> KeptKeys() {
  std::vector<std::string> keys;
  for (const std::string_view name :
       {P::CURRENT_LEVEL_ID_KEY, P::CURRENT_BONUS_LEVEL_ID_KEY, P::RESET_BONUS_LEVEL_ID_KEY,
        P::TOTAL_COINS_COUNT_ID_KEY, P::ACTUAL_LEVEL_ID_KEY, P::COINS_COUNT_ID_KEY,
        P::PARTICLE_PREF_ID_KEY, P::KEYS_COUNT_ID_KEY, P::HURDLE_COUNTER_ID_KEY,
        P::HAMMER_COUNTER_ID_KEY, P::LAST_KEY_PICKUP_LEVEL_ID_KEY, P::VOLUME_KEY,
        P::VIBRATION_KEY}) {
    keys.push_back(std::string(P::PREFS_PREFIX) + std::string(name));
  }
  for (const std::string_view raw :
       {RawPrefKeys::FIRST_TIME_KEY, RawPrefKeys::DUMMY_TEXT_KEY,
        RawPrefKeys::UNLOCKED_BONUS_LEVELS_KEY, RawPrefKeys::PENDING_REWARD_KEY,
        RawPrefKeys::GAME_START_ONE_TIME_KEY, FirebaseConnection::ANALYTICS_COLLECTION_KEY}) {
    keys.emplace_back(raw);
  }
  for (int k = 1; k < Store_Manager::kTrailCount; ++k)
    keys.push_back(Store_Manager::OwnedTrailKey(k));
  return keys;
}

// Digests stay in the journal from one process to the next, so a change to the constants or to
// what is hashed makes earlier lines fail the check.
struct Fnv {
  std::uint64_t hash = 1469598103934665603ull;
  void Add(std::string_view text) {
    for (const char c : text) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 1099511628211ull;
    }
    // Ends each text with a byte that UTF-8 never uses, so "ab", "c" and "a", "bc" hash
    // differently.
    hash ^= 0xff;
    hash *= 1099511628211ull;
  }
};

std::string Hex(std::uint64_t value) {
  std::ostringstream out;
  out << std::hex << value;
  return out.str();
}

struct JournalEntries {
  std::vector<std::pair<long long, std::uint64_t>> frames;  // handed over, in order
  long long durable = -1;                                   // the last flushed frame
  long long last = 0;                                       // the highest frame seen
};

// A missing file gives no lines: `frames` stays empty and `durable` stays -1.
JournalEntries ReadJournal(const std::filesystem::path& path) {
  JournalEntries entries;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    char kind = 0;
    long long frame = 0;
    if (!(fields >> kind >> frame)) continue;  // a torn last line says nothing
    if (kind == 'F') {
      std::string digest;
      if (!(fields >> digest)) continue;
      entries.frames.emplace_back(frame, std::stoull(digest, nullptr, 16));
    } else if (kind == 'D') {
      entries.durable = frame;
    } else {
      continue;
    }
    entries.last = std::max(entries.last, frame);
  }
  return entries;
}

}  // namespace

CommitJournal::CommitJournal(PreferenceStore& inner, std::filesystem::path path)
    : inner_(inner), path_(std::move(path)) {
  // A failed open leaves -1 here, and Append then does nothing.
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

CommitJournal::~CommitJournal() {
  if (fd_ >= 0) ::close(fd_);
}

std::uint64_t CommitJournal::Digest(const PreferenceStore& store) {
  Fnv fnv;
  for (const std::string& key : KeptKeys()) {
    fnv.Add(key);
    // A missing key adds one "-" where a present one adds three texts, so deleting a key and
    // setting it to 0 give different digests.
    if (!store.HasKey(key)) {
      fnv.Add("-");
      continue;
    }
    // The getters of the other types give their fallbacks, which tells the type too.
    fnv.Add(std::to_string(store.GetInt(key, INT_MIN)));
    const float number = store.GetFloat(key, NAN);
    fnv.Add(std::isnan(number) ? "nan" : std::to_string(number));
    fnv.Add(store.GetString(key, "\x01"));
  }
  return fnv.hash;
}

CommitJournal::Verdict CommitJournal::VerifyLoadedState() {
  const JournalEntries entries = ReadJournal(path_);
  const std::uint64_t loaded = Digest(inner_);
  Verdict verdict;
  if (!entries.frames.empty()) {
    // The state of the last flushed frame, and those of every frame handed over since.
    std::vector<std::pair<long long, std::uint64_t>> allowed;
    // F 5, D 5, F 6, F 7 leaves 5, 6 and 7. With F 5, D 8 the state of 5 still stands for the
    // flushed one, as unchanged frames have no F line.
    for (const auto& entry : entries.frames) {
      if (entry.first <= entries.durable) {
        allowed.assign(1, entry);
      } else {
        allowed.push_back(entry);
      }
    }
    bool found = false;
    for (const auto& entry : allowed) found = found || entry.second == loaded;
    if (!found) {
      verdict.ok = false;
      verdict.message = "the saved state " + Hex(loaded) + " is none of the " +
                        std::to_string(allowed.size()) + " states committed since frame " +
                        std::to_string(entries.durable) + " (of " +
                        std::to_string(entries.frames.size()) + " in the journal)";
    }
  }
  // Going on above the highest old number keeps comparisons with `durable` right across several
  // runs in one file.
  frame_ = entries.last + 1;
  last_ = loaded;
  Append("F " + std::to_string(frame_) + " " + Hex(loaded));
  Append("D " + std::to_string(frame_));
  return verdict;
}

void CommitJournal::Append(const std::string& line) {
  if (fd_ < 0) return;
  const std::string text = line + "\n";
  // One write a line: the kernel keeps it whatever happens to the process next.
  [[maybe_unused]] const ssize_t written = ::write(fd_, text.data(), text.size());
}

void CommitJournal::RecordFrame() {
  // Counts unchanged frames too, so a D line may name a frame without an F line.
  ++frame_;
  if (!written_) return;
  written_ = false;
  const std::uint64_t digest = Digest(inner_);
  if (last_ && *last_ == digest) return;
  last_ = digest;
  ++commits_;
  Append("F " + std::to_string(frame_) + " " + Hex(digest));
}

void CommitJournal::CommitFrame() {
  RecordFrame();
  inner_.CommitFrame();
}

// F goes out before the inner flush so a kill during it finds its state listed; D follows, as it
// vouches for a finished flush.
void CommitJournal::Flush() {
  RecordFrame();
  inner_.Flush();
  Append("D " + std::to_string(frame_));
}

}  // namespace unpark
