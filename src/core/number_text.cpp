/*
 * Converts floats to and from text independently of the C locale: fast_float does the reading,
 * while printf output has its decimal point patched and is then read back to test its precision.
 */
#include "core/number_text.h"

#include <fast_float/fast_float.h>

#include <array>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace unpark {

std::optional<float> ParseFloat(std::string_view text) {
  float value = 0.0f;
  const char* end = text.data() + text.size();
  const auto [stop, error] = fast_float::from_chars(text.data(), end, value);
  // Trailing characters, as in "1.5x", leave stop short of end; the finite check also refuses
  // "inf" and "nan", which from_chars accepts and FloatText can write.
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

namespace {

// printf writes the locale's decimal point; the text always carries '.'.
void UseDotForDecimalPoint(char* text) {
  const char* point = std::localeconv()->decimal_point;
  if (!point || std::strcmp(point, ".") == 0) return;
  const std::size_t width = std::strlen(point);
  if (char* at = std::strstr(text, point)) {
    *at = '.';
    // A locale's point may span several bytes; the + 1 carries the terminator along.
    std::memmove(at + 1, at + width, std::strlen(at + width) + 1);
  }
}

}  // namespace

std::string FloatText(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  std::array<char, 48> buffer{};
  // Nine significant digits always read back as the same float; fewer often do.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buffer.data(), buffer.size(), "%.*g", digits, static_cast<double>(value));
    UseDotForDecimalPoint(buffer.data());
    float back = 0.0f;
    // Measured after the replacement, which can shorten the text.
    const char* end = buffer.data() + std::strlen(buffer.data());
    fast_float::from_chars(buffer.data(), end, back);
    // 0.1f stops at one digit, 16777216 needs eight.
    if (back == value) break;
  }
  return std::string(buffer.data());
}

}  // namespace unpark
