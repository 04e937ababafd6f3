/*
 * Formats a rectangle for messages, for example `(10, 20) 30 x 40`.
 */
#include "platform/ui/ui_rect.h"

#include <sstream>

namespace unpark {

std::string ToString(const UiRect& rect) {
  std::ostringstream out;
  out << "(" << rect.min.x << ", " << rect.min.y << ") " << rect.size.x << " x " << rect.size.y;
  return out.str();
}

}  // namespace unpark
