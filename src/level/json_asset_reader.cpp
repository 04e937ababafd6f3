/*
 * Turns the text of a JSON asset into a document and its values into game types, adding the
 * problems found to the caller's error list. ParseDocument goes through ParseObject to Parse,
 * which scans the nesting first, then lets the library parse while a callback watches for repeated
 * keys; the format is checked last. The typed readers each take a value together with its JSON
 * pointer, so callers extend the pointer with Join as they step into the document. Read combines
 * the member lookup with the conversion for its type. The error list is held by reference and must
 * outlive the reader.
 */
#include "level/json_asset_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <type_traits>
#include <utility>

namespace unpark {
namespace {

using Json = nlohmann::json;

struct TextPosition {
  std::size_t line = 1;
  std::size_t column = 1;
};

// nlohmann reports the 1-based offset of the last byte it read; editors want lines.
TextPosition PositionOfByte(std::string_view text, std::size_t byte) {
  const std::size_t offset = std::min(byte > 0 ? byte - 1 : 0, text.size());
  const std::string_view before = text.substr(0, offset);
  TextPosition position;
  position.line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  const std::size_t line_start = before.rfind('\n');
  position.column = line_start == std::string_view::npos ? offset + 1 : offset - line_start;
  return position;
}

// The library's message after its own "parse error at line L, column C: " prefix.
std::string ParseErrorDescription(const std::string& what) {
  // The ": " is looked for only after "column ", so an earlier colon cannot cut the message short.
  // If either mark is absent, the whole message is kept.
  const std::size_t column = what.find("column ");
  const std::size_t colon = column == std::string::npos ? column : what.find(": ", column);
  return colon == std::string::npos ? what : what.substr(colon + 2);
}

// Texts keep their quotes, so the text "5" can be told from the number 5. Lists and objects are
// named by kind only, as their contents could run to the length of the file.
std::string Describe(const Json& value) {
  if (value.is_number() || value.is_boolean()) return value.dump();
  if (value.is_string()) return "the text " + value.dump();
  return std::string("an ") + (value.is_array() ? "array" : value.is_object() ? "object" : "null");
}

// True only for integers that fit an int, which is what makes the later get<int>() calls lossless.
// A number written as 3.0 is stored as a float and does not count.
bool IsWholeNumber(const Json& value) {
  if (!value.is_number_integer()) return false;
  // Large unsigned values must be compared before any signed conversion: 18446744073709551615 read
  // as a signed 64-bit number would become -1 and pass the range check below.
  if (value.is_number_unsigned()) {
    return value.get<std::uint64_t>() <=
           static_cast<std::uint64_t>(std::numeric_limits<int>::max());
  }
  const auto number = value.get<std::int64_t>();
  return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
}

bool IsFiniteFloat(const Json& value) {
  // Integers need no range check, since 64 bits reach only about 1.8e19, far inside the float
  // range. Anything that is not a number gives false.
  if (!value.is_number_float()) return value.is_number();
  const double number = value.get<double>();
  return std::isfinite(number) && std::abs(number) <= std::numeric_limits<float>::max();
}

// One open list or object while the nesting is scanned, with what names its current member.
struct OpenValue {
  bool list = false;
  std::size_t index = 0;  // list: the element being read
  // A view into the scanned text, valid only as long as that text; escapes in it are not decoded.
  std::string_view key;   // object: the member being read, as written
  bool expectKey = true;  // object: the next text is a member name
};

// A member name as a JSON pointer part: "~" and "/" are escaped.
std::string PointerPart(std::string_view key) {
  std::string part;
  // One pass over the original characters, so the "~" of an inserted "~1" is not escaped again:
  // "a/b~c" becomes "a~1b~0c".
  for (const char c : key) {
    if (c == '~') {
      part += "~0";
    } else if (c == '/') {
      part += "~1";
    } else {
      part += c;
    }
  }
  return part;
}

// One open list or object while the parser reads, with the keys its members have had.
struct ParsedValue {
  bool list = false;
  std::size_t index = 0;
  std::string key;
  std::set<std::string, std::less<>> keys;
};

// Each open value adds the member it is reading now, outermost first: an object at "levels"
// holding a list at element 3 gives "/levels/3". With nothing open the result is empty, the
// pointer of the whole document.
template <typename Open>
std::string PointerOf(const std::vector<Open>& open) {
  std::string path;
  for (const Open& value : open) {
    path.append("/").append(value.list ? std::to_string(value.index) : PointerPart(value.key));
  }
  return path;
}

}  // namespace

std::optional<Json> JsonAssetReader::ParseDocument(std::string_view text) {
  std::optional<Json> root = ParseObject(text);
  if (!root || !CheckFormat(*root)) return std::nullopt;
  return root;
}

std::optional<Json> JsonAssetReader::ParseObject(std::string_view text) {
  std::optional<Json> root = Parse(text);
  if (!root || !Object(*root, "")) return std::nullopt;
  return root;
}

// Walks the raw text once, before any parser sees it, so a hostile file cannot make a
// reader recurse itself to death. Malformed text is left for the parser to report.
bool JsonAssetReader::CheckNesting(std::string_view text) {
  std::vector<OpenValue> open;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '"') {
      const std::size_t start = at + 1;
      // Skips the text as a whole, so brackets and commas inside it are not counted. It stops on
      // the closing quote, which the outer loop then steps over.
      for (++at; at < text.size() && text[at] != '"'; ++at) {
        // The character after a backslash cannot end the text. In an unfinished text this may
        // carry `at` past the end, hence the clamp below.
        if (text[at] == '\\') ++at;
      }
      // Only the first text of a member is its name: in {"a": "b"} the key stays "a", because
      // expectKey is off until the next comma.
      if (!open.empty() && !open.back().list && open.back().expectKey) {
        open.back().key = text.substr(start, std::min(at, text.size()) - start);
        open.back().expectKey = false;
      }
    } else if (c == '[' || c == '{') {
      // Checked before the push, so 128 open values are accepted and the next opening bracket is
      // refused, at the pointer of the place it would fill.
      if (open.size() == kMaxNesting) {
        Error(PointerOf(open),
              "lists and objects nest deeper than " + std::to_string(kMaxNesting) + " levels here");
        return false;
      }
      OpenValue value;
      value.list = c == '[';
      open.push_back(value);
    } else if ((c == ']' || c == '}') && !open.empty()) {
      // The kind of bracket is not compared with the one it closes; a mismatch is malformed text.
      open.pop_back();
    } else if (c == ',' && !open.empty()) {
      // Both fields are set whatever the kind: a list's pointer uses only the index, an object's
      // only the key.
      ++open.back().index;
      open.back().expectKey = true;
    }
  }
  return true;
}

// A returned document does not mean there were no errors, since repeated keys are reported without
// stopping. Callers that need to know must compare the error count.
std::optional<Json> JsonAssetReader::Parse(std::string_view text) {
  if (!CheckNesting(text)) return std::nullopt;
  std::vector<ParsedValue> open;
  // Moves a list on to its next element once one has been read in full; inside an object the next
  // key event does that job.
  const auto read_one = [&open] {
    if (!open.empty() && open.back().list) ++open.back().index;
  };
  // The library keeps the last of a repeated key; an editor's slip must not pass unseen.
  const Json::parser_callback_t repeated_keys = [&](int, Json::parse_event_t event, Json& parsed) {
    using Event = Json::parse_event_t;
    if (event == Event::object_start || event == Event::array_start) {
      ParsedValue value;
      value.list = event == Event::array_start;
      open.push_back(std::move(value));
    } else if (event == Event::object_end || event == Event::array_end) {
      // The pop comes first so that the parent's index moves, not that of the value just closed.
      // In [[1], 2] the end of the inner list takes the outer index from 0 to 1.
      open.pop_back();
      read_one();
    } else if (event == Event::value) {
      read_one();
    } else if (event == Event::key && !open.empty()) {
      ParsedValue& object = open.back();
      // Set before the check, because PointerOf takes the last part of the reported path from this
      // field.
      object.key = parsed.get<std::string>();
      if (!object.keys.insert(object.key).second) {
        Error(PointerOf(open),
              "the key \"" + object.key + "\" is written twice in this object; keep one");
      }
    }
    // Returning false would make the library drop the value from the document.
    return true;
  };
  try {
    return Json::parse(text, repeated_keys);
  } catch (const Json::parse_error& error) {
    const TextPosition at = PositionOfByte(text, error.byte);
    Error("", "invalid JSON at line " + std::to_string(at.line) + ", column " +
                  std::to_string(at.column) + ": " + ParseErrorDescription(error.what()));
  } catch (const std::exception& error) {
    Error("", std::string("could not be parsed: ") + error.what());
  }
  return std::nullopt;
}

// Stops at the first problem, so a missing, mistyped or unsupported format gives one error each.
bool JsonAssetReader::CheckFormat(const Json& root) {
  const Json* format = Member(root, "", "format");
  if (!format) return false;
  const std::optional<int> value = Int(*format, "/format");
  if (!value) return false;
  if (*value != kFormat) {
    Error("/format", "format " + std::to_string(*value) + " is not supported; this game reads " +
                         "format " + std::to_string(kFormat));
    return false;
  }
  return true;
}

void JsonAssetReader::Error(std::string path, std::string message) {
  errors_.push_back({file_, std::move(path), std::move(message)});
}

// A text where an int belongs gives, for example: expected a whole number, found the text "5".
void JsonAssetReader::TypeError(const Json& value, const std::string& path,
                                std::string_view expected) {
  Error(path, "expected " + std::string(expected) + ", found " + Describe(value));
}

bool JsonAssetReader::Object(const Json& value, const std::string& path) {
  if (value.is_object()) return true;
  TypeError(value, path, "an object");
  return false;
}

// The result points into `object`, so it holds only while that document lives and is not changed.
// The error for a missing member carries the pointer it would have had.
const Json* JsonAssetReader::Member(const Json& object, const std::string& path,
                                    std::string_view key, bool required) {
  const auto found = object.find(key);
  if (found != object.end()) return &*found;
  if (required) Error(Join(path, key), "missing");
  return nullptr;
}

// Null stands for both absent and not a list. With `required` off an absent member is silent, but
// one of the wrong type is still reported.
const Json* JsonAssetReader::Array(const Json& object, const std::string& path,
                                   std::string_view key, bool required) {
  const Json* value = Member(object, path, key, required);
  if (!value || value->is_array()) return value;
  TypeError(*value, Join(path, key), "a list");
  return nullptr;
}

std::optional<int> JsonAssetReader::Int(const Json& value, const std::string& path) {
  if (IsWholeNumber(value)) return value.get<int>();
  TypeError(value, path, "a whole number");
  return std::nullopt;
}

// Reports only numbers that are out of range. A value that is no number gives false without an
// error, so the caller must check or report the type itself.
bool JsonAssetReader::FiniteFloat(const Json& value, const std::string& path) {
  if (IsFiniteFloat(value)) return true;
  if (value.is_number()) {
    Error(path, "the number is beyond the range of a game value (about 3.4e38)");
  }
  return false;
}

std::optional<float> JsonAssetReader::Float(const Json& value, const std::string& path) {
  if (FiniteFloat(value, path)) return value.get<float>();
  // Only for values that are not numbers; FiniteFloat has already reported those out of range, and
  // one value should not give two errors.
  if (!value.is_number()) TypeError(value, path, "a number");
  return std::nullopt;
}

std::optional<std::string> JsonAssetReader::String(const Json& value, const std::string& path) {
  if (value.is_string()) return value.get<std::string>();
  TypeError(value, path, "a text");
  return std::nullopt;
}

std::optional<Vec2Int> JsonAssetReader::Cell(const Json& value, const std::string& path) {
  // The order matters: the size is known to be 2 before the elements are indexed, and both are
  // known to fit an int before they are converted.
  if (value.is_array() && value.size() == 2 && IsWholeNumber(value[0]) && IsWholeNumber(value[1])) {
    return Vec2Int(value[0].get<int>(), value[1].get<int>());
  }
  TypeError(value, path, "two whole numbers [x, y]");
  return std::nullopt;
}

std::optional<Vec3> JsonAssetReader::Vector(const Json& value, const std::string& path) {
  const auto numbers = [&] {
    return std::all_of(value.begin(), value.end(), [](const Json& v) { return v.is_number(); });
  };
  // The numbers are checked here because FiniteFloat stays silent on other types. A wrong shape
  // gives one error for the whole value.
  if (value.is_array() && value.size() == 3 && numbers()) {
    bool finite = true;
    // FiniteFloat stands left of && so that it runs for each element even after a failure: [1e39,
    // 0, 1e39] is reported at both /0 and /2.
    for (std::size_t i = 0; i < 3; ++i) finite = FiniteFloat(value[i], Join(path, i)) && finite;
    if (!finite) return std::nullopt;
    return Vec3(value[0].get<float>(), value[1].get<float>(), value[2].get<float>());
  }
  TypeError(value, path, "three numbers [x, y, z]");
  return std::nullopt;
}

std::optional<Color> JsonAssetReader::Colour(const Json& value, const std::string& path) {
  // The range is tested on the double and includes both ends. It also rules out numbers too large
  // for a float, so no separate check is needed.
  const auto channel = [](const Json& v) {
    return v.is_number() && v.get<double>() >= 0.0 && v.get<double>() <= 1.0;
  };
  if (value.is_array() && value.size() == 4 && std::all_of(value.begin(), value.end(), channel)) {
    return Color{value[0].get<float>(), value[1].get<float>(), value[2].get<float>(),
                 value[3].get<float>()};
  }
  TypeError(value, path, "a colour [r, g, b, a] of four numbers from 0 to 1");
  return std::nullopt;
}

std::optional<Ease> JsonAssetReader::Easing(const Json& value, const std::string& path) {
  std::optional<Ease> ease;
  if (value.is_string()) ease = EaseFromName(value.get<std::string>());
  // A text never passes this test, so it cannot overwrite the ease found by name. Values of any
  // other kind leave `ease` empty and are reported.
  if (IsWholeNumber(value)) ease = EaseFromInt(value.get<int>());
  if (!ease) TypeError(value, path, "an easing name such as \"QuadOut\" or its value 0 to 30");
  return ease;
}

// The branch is picked at compile time from T, and the pointer handed on is that of the member, so
// conversion errors name the member and not its object.
template <typename T>
std::optional<T> JsonAssetReader::Read(const Json& object, const std::string& path,
                                       std::string_view key) {
  const Json* value = Member(object, path, key);
  if (!value) return std::nullopt;
  const std::string at = Join(path, key);
  if constexpr (std::is_same_v<T, int>) {
    return Int(*value, at);
  } else if constexpr (std::is_same_v<T, float>) {
    return Float(*value, at);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return String(*value, at);
  } else if constexpr (std::is_same_v<T, Vec2Int>) {
    return Cell(*value, at);
  } else if constexpr (std::is_same_v<T, Vec3>) {
    return Vector(*value, at);
  } else if constexpr (std::is_same_v<T, Color>) {
    return Colour(*value, at);
  } else {
    // Depends on T, so an unsupported type stops the build instead of being read as an easing.
    static_assert(std::is_same_v<T, Ease>);
    return Easing(*value, at);
  }
}

// The template's body is visible only in this source file, so other files can link only to the
// types instantiated here. A new type needs a branch in Read and an instantiation in this list.
template std::optional<int> JsonAssetReader::Read(const Json&, const std::string&,
                                                  std::string_view);
template std::optional<float> JsonAssetReader::Read(const Json&, const std::string&,
                                                    std::string_view);
template std::optional<std::string> JsonAssetReader::Read(const Json&, const std::string&,
                                                          std::string_view);
template std::optional<Vec2Int> JsonAssetReader::Read(const Json&, const std::string&,
                                                      std::string_view);
template std::optional<Vec3> JsonAssetReader::Read(const Json&, const std::string&,
                                                   std::string_view);
template std::optional<Color> JsonAssetReader::Read(const Json&, const std::string&,
                                                    std::string_view);
template std::optional<Ease> JsonAssetReader::Read(const Json&, const std::string&,
                                                   std::string_view);

// The key is added as it stands, without the escaping of PointerPart, so it must contain no "~" or
// "/" for the pointer to be right.
std::string JsonAssetReader::Join(const std::string& path, std::string_view key) {
  return path + "/" + std::string(key);
}

std::string JsonAssetReader::Join(const std::string& path, std::size_t index) {
  return path + "/" + std::to_string(index);
}

}  // namespace unpark
