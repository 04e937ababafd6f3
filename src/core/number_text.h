#pragma once

// Numbers to and from text the same way on every platform and in every locale: saved
// settings and scripts read back exactly what was written, whatever the C library.

#include <optional>
#include <string>
#include <string_view>

namespace unpark {

// The whole of `text` as a finite float; nothing when any of it is left over, it is out
// of range, or it is not a number.
std::optional<float> ParseFloat(std::string_view text);

// The shortest text that reads back as exactly `value`, with '.' as the decimal point.
std::string FloatText(float value);

}  // namespace unpark
