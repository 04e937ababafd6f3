/*
 * Turns the text of a script into a list of commands, one a line, and collects an error for each
 * line that is wrong. ReadScriptText gathers the text from a stream up to a size limit, and
 * ParseScript cuts it into lines, skips blanks and comments and gives each remaining line to a
 * LineParser. The parser splits the line into words, picks a method by the first word and fills
 * the command, returning an empty string for success. Words are views into the script text, so
 * anything a command keeps is copied into a string.
 */
#include "game/script.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <optional>
#include <system_error>

#include "core/number_text.h"

namespace unpark {
namespace {

// The carriage return counts as a space, so lines ending in CR LF parse like the others. The
// newline is absent because ParseScript has already split on it.
constexpr std::string_view kSpaces = " \t\r\v\f";

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(kSpaces);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kSpaces);
  return text.substr(first, last - first + 1);
}

std::vector<std::string_view> SplitWords(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while ((at = text.find_first_not_of(kSpaces, at)) != std::string_view::npos) {
    // For the last word the search finds nothing and returns npos, which min brings down to the
    // end of the text.
    const auto end = std::min(text.find_first_of(kSpaces, at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

std::optional<int> ParseCount(std::string_view word) {
  int value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word has to be used up, so "12x" is refused, as are a value too big for int and a
  // negative one.
  if (error != std::errc{} || end != word.data() + word.size() || value < 0) return std::nullopt;
  return value;
}

std::optional<ScreenDirection> ParseDirection(std::string_view word) {
  if (word == "up") return ScreenDirection::kUp;
  if (word == "down") return ScreenDirection::kDown;
  if (word == "left") return ScreenDirection::kLeft;
  if (word == "right") return ScreenDirection::kRight;
  return std::nullopt;
}

// Parses one non-blank, non-comment line; the message says what is wrong, or is empty.
class LineParser {
 public:
  // Writes straight into the caller's command, which may be left half filled when Parse reports an
  // error. ParseScript keeps the command only on success.
  LineParser(std::string_view line, ScriptCommand& command)
      : line_(line), words_(SplitWords(line)), command_(command) {}

  std::string Parse() {
    // Needs at least one word, which ParseScript ensures by skipping blank lines.
    const std::string_view name = words_.front();
    if (name == "frames") return Frames();
    if (name == "wait") return Wait();
    if (name == "press") return Press();
    if (name == "back") return Bare(ScriptCommandKind::kBack);
    if (name == "tap") return Tap();
    if (name == "drag") return Drag();
    if (name == "swipe") return Swipe();
    if (name == "zoom") return Zoom();
    if (name == "pan") return Pan();
    if (name == "tap-move") return CarAndDirection(ScriptCommandKind::kTapMove, "tap-move");
    if (name == "expect") return Expect();
    if (name == "autoplay") return Bare(ScriptCommandKind::kAutoplay);
    if (name == "state") return Bare(ScriptCommandKind::kState);
    if (name == "background") return Bare(ScriptCommandKind::kBackground);
    if (name == "foreground") return Bare(ScriptCommandKind::kForeground);
    if (name == "quit") return Bare(ScriptCommandKind::kQuit);
    return "unknown command \"" + std::string(name) + "\"";
  }

 private:
  std::string Usage(std::string_view usage) const {
    return "expected \"" + std::string(usage) + "\", got \"" + std::string(Trim(line_)) + "\"";
  }

  // Quotes the last word of the line as the number of seconds, so it fits only commands that put
  // the seconds last.
  std::string TooLong(std::string_view name) const {
    return std::string(name) + ": " + std::string(words_.back()) + " seconds is more than " +
           std::to_string(static_cast<long long>(ScriptCommand::kMaxSeconds)) +
           ", the longest a script can run";
  }

  std::string Bare(ScriptCommandKind kind) {
    command_.kind = kind;
    return words_.size() == 1 ? "" : Usage(words_.front());
  }

  std::string Frames() {
    command_.kind = ScriptCommandKind::kFrames;
    if (words_.size() != 2) return Usage("frames N");
    const auto count = ParseCount(words_[1]);
    if (!count) return "frames: \"" + std::string(words_[1]) + "\" is not a whole number >= 0";
    command_.count = *count;
    return "";
  }

  std::string Wait() {
    command_.kind = ScriptCommandKind::kWait;
    if (words_.size() != 2) return Usage("wait S");
    const auto seconds = ParseFloat(words_[1]);
    if (!seconds || *seconds < 0.0f)
      return "wait: \"" + std::string(words_[1]) + "\" is not a number of seconds >= 0";
    if (*seconds > ScriptCommand::kMaxSeconds) return TooLong("wait");
    command_.seconds = *seconds;
    return "";
  }

  std::string Press() {
    command_.kind = ScriptCommandKind::kPress;
    if (words_.size() != 2) return Usage("press NAME");
    command_.text = std::string(words_[1]);
    return "";
  }

  std::string Tap() {
    command_.kind = ScriptCommandKind::kTap;
    if (words_.size() != 3) return Usage("tap X Y");
    return Point(1, command_.from);
  }

  std::string Drag() {
    command_.kind = ScriptCommandKind::kDrag;
    if (words_.size() != 5 && words_.size() != 6) return Usage("drag X1 Y1 X2 Y2 [S]");
    std::string error = Point(1, command_.from);
    if (error.empty()) error = Point(3, command_.to);
    if (!error.empty()) return error;
    // Stands when the line has only the four coordinates; a sixth word replaces it. Unlike a wait,
    // a drag may not last 0 seconds.
    command_.seconds = ScriptCommand::kDefaultDragSeconds;
    if (words_.size() == 6) {
      const auto seconds = ParseFloat(words_[5]);
      if (!seconds || *seconds <= 0.0f)
        return "drag: \"" + std::string(words_[5]) + "\" is not a number of seconds > 0";
      if (*seconds > ScriptCommand::kMaxSeconds) return TooLong("drag");
      command_.seconds = *seconds;
    }
    return "";
  }

  std::string Zoom() {
    command_.kind = ScriptCommandKind::kZoom;
    if (words_.size() != 2 && words_.size() != 4) return Usage("zoom F [X Y]");
    const auto factor = ParseFloat(words_[1]);
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too.
    if (!factor || !(*factor > 0.0f) || !std::isfinite(*factor))
      return "zoom: \"" + std::string(words_[1]) + "\" is not a number > 0";
    // The factor travels in `seconds`, and `count` says whether a point was given: "zoom 2 100
    // 200" gives seconds 2, count 1 and from {100, 200}, while "zoom 2" gives count 0 and leaves
    // `from` untouched.
    command_.seconds = *factor;
    command_.count = words_.size() == 4 ? 1 : 0;
    return command_.count ? Point(2, command_.from) : "";
  }

  std::string Pan() {
    command_.kind = ScriptCommandKind::kPan;
    if (words_.size() != 3) return Usage("pan DX DY");
    // Here `from` holds the offset to pan by, not a place on the screen.
    return Point(1, command_.from);
  }

  std::string Swipe() { return CarAndDirection(ScriptCommandKind::kSwipe, "swipe"); }

  // NAME CAR up|down|left|right
  std::string CarAndDirection(ScriptCommandKind kind, std::string_view name) {
    command_.kind = kind;
    const std::string named(name);
    if (words_.size() != 3) return Usage(named + " CAR up|down|left|right");
    const auto car = ParseCount(words_[1]);
    if (!car) return named + ": \"" + std::string(words_[1]) + "\" is not a car index >= 0";
    const auto direction = ParseDirection(words_[2]);
    if (!direction)
      return named + ": \"" + std::string(words_[2]) + "\" is not one of up, down, left, right";
    // The car's index is carried in `count`, so "swipe 3 left" gives count 3 and direction kLeft.
    command_.count = *car;
    command_.direction = *direction;
    return "";
  }

  std::string Expect() {
    command_.kind = ScriptCommandKind::kExpect;
    // Taken from the line itself and not from the split words, so runs of spaces inside the
    // expected text survive. The inner Trim puts the command name at offset 0, where its length
    // can be cut off.
    const std::string_view text = Trim(Trim(line_).substr(words_.front().size()));
    if (text.empty()) return Usage("expect TEXT");
    command_.text = std::string(text);
    return "";
  }

  // Reads the words at `first` and `first + 1`; the caller must have checked that both exist.
  // `point` changes only when both are numbers.
  std::string Point(std::size_t first, Vec2& point) const {
    const std::string_view name = words_.front();
    const auto x = ParseFloat(words_[first]);
    const auto y = ParseFloat(words_[first + 1]);
    if (!x) return std::string(name) + ": \"" + std::string(words_[first]) + "\" is not a number";
    if (!y)
      return std::string(name) + ": \"" + std::string(words_[first + 1]) + "\" is not a number";
    point = {*x, *y};
    return "";
  }

  std::string_view line_;
  std::vector<std::string_view> words_;
  ScriptCommand& command_;
};

}  // namespace

// Unit vectors with y pointing up, so kUp is {0, 1}.
Vec2 ScreenDirectionVector(ScreenDirection direction) {
  switch (direction) {
    case ScreenDirection::kUp:
      return {0.0f, 1.0f};
    case ScreenDirection::kDown:
      return {0.0f, -1.0f};
    case ScreenDirection::kLeft:
      return {-1.0f, 0.0f};
    case ScreenDirection::kRight:
      return {1.0f, 0.0f};
  }
  return {0.0f, 0.0f};
}

std::string ScriptError::Format() const {
  return "line " + std::to_string(line) + ": " + message;
}

ScriptParseResult ParseScript(std::string_view text) {
  ScriptParseResult result;
  int number = 0;
  std::size_t at = 0;
  // The bound includes the end of the text, so a last line without a newline is read. Text that
  // does end in one gives a final empty line, which is skipped as blank. Setting `at` one past
  // `end` is what finishes the loop.
  while (at <= text.size()) {
    const auto end = std::min(text.find('\n', at), text.size());
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    // Counted before any line is skipped, so errors and commands carry the line's true place in
    // the script.
    ++number;
    // Measured before trimming, so trailing spaces and long comments count towards the limit too.
    if (line.size() > ScriptCommand::kMaxLineBytes) {
      result.errors.push_back(
          {number,
           "the line is longer than " + std::to_string(ScriptCommand::kMaxLineBytes) + " bytes"});
      continue;
    }
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    ScriptCommand command;
    command.line = number;
    const std::string error = LineParser(line, command).Parse();
    if (error.empty()) {
      result.commands.push_back(std::move(command));
    } else {
      // Parsing goes on after an error, so one pass reports every bad line. The good commands are
      // returned beside the errors, and a caller has to look at `errors` before running them.
      result.errors.push_back({number, error});
    }
  }
  return result;
}

std::optional<std::string> ReadScriptText(std::istream& in, std::string& error) {
  std::string text;
  char buffer[8192];
  // The last block is usually shorter than the buffer, which makes read fail although bytes
  // arrived; gcount keeps that block from being lost.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    // Checked after each block, so an endless stream is given up at most one buffer beyond the
    // limit.
    if (text.size() > ScriptCommand::kMaxScriptBytes) {
      error = "is larger than " + std::to_string(ScriptCommand::kMaxScriptBytes >> 20) +
              " MiB, more than any script needs";
      return std::nullopt;
    }
  }
  // Reaching the end also sets the fail bit, so only the bad bit counts as a reading error here.
  if (in.bad()) {
    error = "cannot be read";
    return std::nullopt;
  }
  return text;
}

}  // namespace unpark
