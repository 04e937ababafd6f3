// The runner's script parser on any text. Every line is a command or a reported error, in
// line order; a parsed command carries only values a run can carry out (counts not
// negative, finite points, waits and drags within the longest a script may run).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "game/script.h"

namespace unpark::fuzz {
namespace {

bool Finite(Vec2 point) {
  return std::isfinite(point.x) && std::isfinite(point.y);
}

void CheckCommand(const ScriptCommand& command) {
  const std::string where = "line " + std::to_string(command.line) + ": ";
  switch (command.kind) {
    case ScriptCommandKind::kFrames:
      if (command.count < 0) Broken(where + "negative frame count");
      break;
    case ScriptCommandKind::kWait:
    case ScriptCommandKind::kDrag:
      if (!std::isfinite(command.seconds) || command.seconds < 0.0f ||
          command.seconds > ScriptCommand::kMaxSeconds) {
        Broken(where + "seconds out of bounds: " + std::to_string(command.seconds));
      }
      if (!Finite(command.from) || !Finite(command.to)) Broken(where + "a point is not finite");
      break;
    case ScriptCommandKind::kTap:
      if (!Finite(command.from)) Broken(where + "a point is not finite");
      break;
    case ScriptCommandKind::kSwipe:
    case ScriptCommandKind::kTapMove:
      if (command.count < 0) Broken(where + "negative car index");
      break;
    default:
      break;
  }
}

}  // namespace
}  // namespace unpark::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace unpark;
  using namespace unpark::fuzz;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  std::istringstream in{std::string(text)};
  std::string error;
  const std::optional<std::string> read = ReadScriptText(in, error);
  if (size <= ScriptCommand::kMaxScriptBytes && read != text)
    Broken("the script read back changed");
  if (!read && error.empty()) Broken("a script that was not read gave no reason");

  const ScriptParseResult parsed = ParseScript(text);
  int lines = 1;
  for (char c : text) lines += c == '\n';
  int last = 0;
  for (const ScriptCommand& command : parsed.commands) {
    if (command.line <= last || command.line > lines) Broken("commands out of line order");
    last = command.line;
    CheckCommand(command);
  }
  last = 0;
  for (const ScriptError& problem : parsed.errors) {
    if (problem.line < last || problem.line > lines) Broken("errors out of line order");
    if (problem.message.empty()) Broken("an error without a message");
    last = problem.line;
  }
  return 0;
}
