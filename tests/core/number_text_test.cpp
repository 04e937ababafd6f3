/*
 * Checks that ParseFloat takes only text that is a finite number from end to end, and that
 * FloatText writes short text which ParseFloat turns back into the identical float.
 */
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace unpark {
namespace {

TEST(NumberText, ParsesWholeFiniteNumbersOnly) {
  struct Case {
    const char* text;
    std::optional<float> value;
  };
  const Case cases[] = {
      {"0.5", 0.5f},          {"-2", -2.0f},          {"1e3", 1000.0f},      {"0.333", 0.333f},
      {"", std::nullopt},     {"1.5x", std::nullopt}, {" 1", std::nullopt},  {"1,5", std::nullopt},
      {"1e99", std::nullopt}, {"nan", std::nullopt},  {"inf", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseFloat(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberText, WritesTheShortestTextThatReadsBackExactly) {
  EXPECT_EQ(FloatText(0.5f), "0.5");
  EXPECT_EQ(FloatText(1.0f), "1");
  EXPECT_EQ(FloatText(0.1f), "0.1");
  EXPECT_EQ(FloatText(-12.25f), "-12.25");
  // Values that need many digits or sit at the ends of the float range; a writer that drops one
  // needed digit fails, as EXPECT_EQ has no tolerance.
  for (float value : {0.1f, 1.0f / 3.0f, 123456.789f, std::numeric_limits<float>::max(),
                      std::numeric_limits<float>::denorm_min(), -7.0e-20f}) {
    EXPECT_EQ(ParseFloat(FloatText(value)), value) << FloatText(value);
  }
}

}  // namespace
}  // namespace unpark
