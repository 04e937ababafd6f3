/*
 * Converts a Replay to one line of JSON text and back. Writing wraps each preference in an object
 * that names its type and gives an event only the members its kind needs. Reading runs from Load
 * through FromJson to ReplayFrom and EventFrom, where small checked getters throw BadReplay with
 * the JSON path of the bad value. FromJson catches that and hands back the message in `error`, so
 * a caller gets a whole replay or none. Both directions share the kind names and HasPoint, which
 * keeps what is written and what is required in step.
 */
#include "game/replay.h"

#include <array>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

namespace unpark {
namespace {

using Json = nlohmann::json;

// These names are the stored form, so renaming one makes replays already saved with it unreadable.
// The size must equal the number of rows: a missing row would leave an entry with a null name for
// KindNamed to compare against.
constexpr std::array<std::pair<ReplayEventKind, const char*>, 9> kKindNames{{
    {ReplayEventKind::kPointerDown, "down"},
    {ReplayEventKind::kPointerDrag, "drag"},
    {ReplayEventKind::kPointerUp, "up"},
    {ReplayEventKind::kPress, "press"},
    {ReplayEventKind::kBack, "back"},
    {ReplayEventKind::kBackground, "background"},
    {ReplayEventKind::kForeground, "foreground"},
    {ReplayEventKind::kResize, "resize"},
    {ReplayEventKind::kCloseAd, "closeAd"},
}};

const char* KindName(ReplayEventKind kind) {
  for (const auto& [k, name] : kKindNames)
    if (k == kind) return name;
  // Reached only for a kind with no row in the table. KindNamed does not know "?", so a replay
  // holding it would be refused on reading.
  return "?";
}

std::optional<ReplayEventKind> KindNamed(const std::string& text) {
  for (const auto& [k, name] : kKindNames)
    if (text == name) return k;
  return std::nullopt;
}

// Decides both when ToJson writes "at" and when EventFrom demands it. A new kind that uses `point`
// has to be added here, or its point is lost on the way through the file.
bool HasPoint(ReplayEventKind kind) {
  return kind == ReplayEventKind::kPointerDown || kind == ReplayEventKind::kPointerDrag ||
         kind == ReplayEventKind::kPointerUp || kind == ReplayEventKind::kResize;
}

// The type goes along as the key, so an int 3 becomes {"int": 3} and comes back as an int, not as
// a float or a string.
Json PrefJson(const PreferenceValue& value) {
  if (const int* i = std::get_if<int>(&value)) return Json{{"int", *i}};
  if (const float* f = std::get_if<float>(&value)) return Json{{"float", *f}};
  return Json{{"string", std::get<std::string>(value)}};
}

// Thrown inside the reader only, with the JSON path of what is wrong.
struct BadReplay {
  std::string message;
};

// For members that must be there; ReplayFrom looks up the optional ones with find itself. The
// result refers into `object`, so it lasts only as long as the parsed JSON does.
const Json& Member(const Json& object, const char* key, const std::string& at) {
  const auto found = object.find(key);
  if (found == object.end()) throw BadReplay{at + ": \"" + key + "\" is missing"};
  return *found;
}

std::int64_t Count(const Json& value, const std::string& at) {
  // The integer test refuses 3.0 as well as "3". An unsigned value too big for 64 signed bits
  // turns negative in the conversion and is refused by the same check.
  if (!value.is_number_integer() || value.get<std::int64_t>() < 0)
    throw BadReplay{at + ": needs a whole number of at least 0"};
  return value.get<std::int64_t>();
}

float Number(const Json& value, const std::string& at) {
  if (!value.is_number()) throw BadReplay{at + ": needs a number"};
  return value.get<float>();
}

std::string Text(const Json& value, const std::string& at) {
  if (!value.is_string()) throw BadReplay{at + ": needs a text"};
  return value.get<std::string>();
}

PreferenceValue PrefValue(const Json& value, const std::string& at) {
  if (!value.is_object() || value.size() != 1)
    throw BadReplay{at + ": needs one of {\"int\": n}, {\"float\": x}, {\"string\": s}"};
  const auto& [type, held] = *value.items().begin();
  if (type == "int" && held.is_number_integer()) return held.get<int>();
  // A whole number is accepted here, so {"float": 2} gives 2.0f, while {"int": 2.5} matches no
  // branch and ends in the throw below.
  if (type == "float" && held.is_number()) return held.get<float>();
  if (type == "string" && held.is_string()) return held.get<std::string>();
  throw BadReplay{at + ": needs one of {\"int\": n}, {\"float\": x}, {\"string\": s}"};
}

// Checks one event by itself; the order between events is left to ReplayFrom. Members that the
// kind does not use are ignored, and the matching fields keep their defaults.
ReplayEvent EventFrom(const Json& item, const std::string& at) {
  if (!item.is_object()) throw BadReplay{at + ": needs an object"};
  ReplayEvent event;
  event.frame = Count(Member(item, "frame", at), at + ".frame");
  const std::string kind = Text(Member(item, "kind", at), at + ".kind");
  const std::optional<ReplayEventKind> known = KindNamed(kind);
  if (!known) throw BadReplay{at + ".kind: \"" + kind + "\" is no event a replay knows"};
  event.kind = *known;
  if (HasPoint(event.kind)) {
    const Json& point = Member(item, "at", at);
    if (!point.is_array() || point.size() != 2) throw BadReplay{at + ".at: needs [x, y]"};
    event.point = Vec2(Number(point[0], at + ".at[0]"), Number(point[1], at + ".at[1]"));
  }
  if (event.kind == ReplayEventKind::kPress)
    event.name = Text(Member(item, "button", at), at + ".button");
  return event;
}

Replay ReplayFrom(const Json& root) {
  if (!root.is_object()) throw BadReplay{"$: needs an object"};
  // Checked before the other members, so a file of another version is reported as that and not as
  // having some member missing or malformed.
  const Json& version = Member(root, "version", "$");
  if (!version.is_number_integer() || version.get<int>() != Replay::kVersion)
    throw BadReplay{"$.version: needs " + std::to_string(Replay::kVersion)};
  Replay replay;
  replay.level = Text(Member(root, "level", "$"), "$.level");
  replay.random = Text(Member(root, "random", "$"), "$.random");
  const Json& prefs = Member(root, "prefs", "$");
  if (!prefs.is_object()) throw BadReplay{"$.prefs: needs an object"};
  for (const auto& [key, value] : prefs.items())
    replay.prefs.emplace(key, PrefValue(value, "$.prefs." + key));
  const Json& frames = Member(root, "frames", "$");
  if (!frames.is_array()) throw BadReplay{"$.frames: needs an array"};
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const std::string at = "$.frames[" + std::to_string(i) + "]";
    if (!frames[i].is_array() || frames[i].size() != 2)
      throw BadReplay{at + ": needs [ticks, count]"};
    // A count of 0 passes and simply adds no frames, but a length of 0 ticks is refused.
    const std::int64_t ticks = Count(frames[i][0], at + "[0]");
    if (ticks == 0) throw BadReplay{at + "[0]: a frame lasts at least one tick"};
    replay.frames.push_back({ticks, Count(frames[i][1], at + "[1]")});
  }
  const Json& events = Member(root, "events", "$");
  if (!events.is_array()) throw BadReplay{"$.events: needs an array"};
  // Several events may share a frame, so only a step backwards is an error: frames 3, 3, 5 pass,
  // while 5, 4 fail at the second event. ReplayPlayer::Play goes through the list once with a
  // single iterator and relies on this order.
  std::int64_t last = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const std::string at = "$.events[" + std::to_string(i) + "]";
    replay.events.push_back(EventFrom(events[i], at));
    if (replay.events.back().frame < last) throw BadReplay{at + ".frame: events go in frame order"};
    last = replay.events.back().frame;
  }
  // Optional: without it the size stays 0 by 0, which the player takes as not known. A missing
  // "endState" likewise leaves the string empty.
  if (const auto screen = root.find("screen"); screen != root.end()) {
    if (!screen->is_array() || screen->size() != 2) throw BadReplay{"$.screen: needs [w, h]"};
    replay.screen = Vec2(Number((*screen)[0], "$.screen[0]"), Number((*screen)[1], "$.screen[1]"));
  }
  if (const auto end = root.find("endState"); end != root.end())
    replay.endState = Text(*end, "$.endState");
  return replay;
}

}  // namespace

std::int64_t Replay::FrameCount() const {
  std::int64_t total = 0;
  for (const ReplayFrames& run : frames) total += run.count;
  return total;
}

// Unrolls the runs into one entry a frame: runs {16, 3} and {17, 1} give 16, 16, 16, 17. The
// result grows with the number of frames, not of runs.
std::vector<std::int64_t> Replay::FrameTicks() const {
  std::vector<std::int64_t> ticks;
  ticks.reserve(static_cast<std::size_t>(FrameCount()));
  for (const ReplayFrames& run : frames) ticks.insert(ticks.end(), run.count, run.ticks);
  return ticks;
}

std::string Replay::ToJson() const {
  Json root{{"version", kVersion}, {"level", level}, {"random", random}};
  // Set to an object even when there are no preferences, since a member left null would be refused
  // by ReplayFrom. The two arrays below are set up first for the same reason.
  Json& prefs_json = root["prefs"] = Json::object();
  for (const auto& [key, value] : prefs) prefs_json[key] = PrefJson(value);
  Json& frames_json = root["frames"] = Json::array();
  for (const ReplayFrames& run : frames) frames_json.push_back(Json::array({run.ticks, run.count}));
  Json& events_json = root["events"] = Json::array();
  for (const ReplayEvent& event : events) {
    Json item{{"frame", event.frame}, {"kind", KindName(event.kind)}};
    if (HasPoint(event.kind)) item["at"] = Json::array({event.point.x, event.point.y});
    if (event.kind == ReplayEventKind::kPress) item["button"] = event.name;
    events_json.push_back(std::move(item));
  }
  root["screen"] = Json::array({screen.x, screen.y});
  // Left out when empty, which reads back as the same empty string.
  if (!endState.empty()) root["endState"] = endState;
  return root.dump() + "\n";
}

std::optional<Replay> Replay::FromJson(const std::string& text, std::string& error) {
  // With exceptions turned off, bad syntax gives a discarded value instead of a throw, so it gets
  // its own short message.
  const Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded()) {
    error = "is not JSON";
    return std::nullopt;
  }
  try {
    return ReplayFrom(root);
  } catch (const BadReplay& bad) {
    error = bad.message;
  } catch (const Json::exception& bad) {
    error = bad.what();
  }
  return std::nullopt;
}

std::optional<Replay> Replay::Load(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot be read";
    return std::nullopt;
  }
  std::ostringstream text;
  // An empty file ends up as empty text, which FromJson reports as not being JSON.
  text << file.rdbuf();
  return FromJson(text.str(), error);
}

}  // namespace unpark
