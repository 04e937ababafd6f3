/*
 * Puts a problem into one line, skipping an empty path.
 */
#include "level/asset_problem.h"

namespace unpark {

std::string AssetProblem::Format() const {
  std::string text = file + ": ";
  if (!path.empty()) text += path + ": ";
  return text + message;
}

}  // namespace unpark
