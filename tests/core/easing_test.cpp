#include "core/easing.h"

#include <gtest/gtest.h>

#include <string_view>

namespace unpark {
namespace {

struct EaseCase {
  Ease ease;
  float p;
  double expected;
};

// The members whose formulas tell the curve families apart, at points where the
// families differ: a wrong exponent, a swapped in/out or a missed overshoot shows here.
TEST(EasingTest, TellingMembersFollowTheirFormulas) {
  const EaseCase cases[] = {
      {Ease::Linear, 0.3f, 0.3},
      {Ease::QuadIn, 0.5f, 0.25},
      {Ease::QuadOut, 0.25f, 0.4375},   // −p(p − 2)
      {Ease::QuadOutIn, 0.25f, 0.125},  // 2p² below one half
      {Ease::QuadOutIn, 0.75f, 0.875},  // −2p² + 4p − 1 from there
      {Ease::CubicInOut, 0.25f, 0.0625},
      {Ease::QuartOut, 0.5f, 0.9375},
      {Ease::QuintIn, 0.5f, 0.03125},
      {Ease::SineIn, 0.5f, 0.29289321881345254},       // sin((p − 1)·π/2) + 1
      {Ease::SineOut, 0.5f, 0.70710678118654757},      // sin(p·π/2)
      {Ease::SineInOut, 0.25f, 0.1464466094067262},    // (1 − cos(p·π)) / 2
      {Ease::CircOut, 0.5f, 0.8660254037844386},       // √((2 − p)·p)
      {Ease::ExpoIn, 0.5f, 0.03125},                   // 2^(10(p − 1))
      {Ease::ExpoIn, 1e-6f, 0.0009765695},             // near 0 it is the formula, not 0
      {Ease::ElasticIn, 0.5f, -0.022097086912079622},  // sin(13·π/2·p)·2^(10(p − 1))
      {Ease::ElastinInOut, 0.25f, -0.011048543456039811},
      {Ease::BackIn, 0.5f, -0.375},                 // p³ − p·sin(p·π)
      {Ease::BackOut, 0.75f, 1.161151695296637},    // overshoots 1 ...
      {Ease::BackOut, 0.5f, 1.375},                 // ... and settles back
      {Ease::BounceOut, 0.25f, 0.47265625},         // 121p²/16
      {Ease::BounceOut, 0.5f, 0.71875},             // second parabola
      {Ease::BounceOut, 0.8f, 0.9122437673130204},  // third
      {Ease::BounceOut, 0.95f, 0.973},              // fourth
      {Ease::BounceIn, 0.5f, 0.28125},
      {Ease::BounceInOut, 0.25f, 0.140625},
  };
  for (const EaseCase& c : cases) {
    EXPECT_NEAR(Evaluate(c.ease, c.p), c.expected, 1e-6) << EaseName(c.ease) << " at " << c.p;
  }
}

TEST(EasingTest, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
  for (int value = 0; value < kEaseCount; ++value) {
    const Ease ease = static_cast<Ease>(value);
    EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f) << EaseName(ease);
    EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f) << EaseName(ease);
    EXPECT_EQ(Evaluate(ease, 1.5f), 1.0f) << EaseName(ease) << " past its end";
  }
}

TEST(EasingTest, NamesAndStoredValuesMatchTheList) {
  const std::pair<int, std::string_view> spots[] = {
      {0, "Linear"},        {3, "QuadOutIn"}, {12, "QuintInOut"},  {19, "ExpoIn"},
      {24, "ElastinInOut"}, {26, "BackOut"},  {30, "BounceInOut"},
  };
  for (const auto& [value, name] : spots) {
    EXPECT_EQ(EaseName(static_cast<Ease>(value)), name);
  }
  for (int value = 0; value < kEaseCount; ++value) {
    const Ease ease = static_cast<Ease>(value);
    EXPECT_EQ(EaseFromInt(value), ease);
    EXPECT_EQ(EaseFromName(EaseName(ease)), ease);
  }
  EXPECT_EQ(EaseFromInt(-1), std::nullopt);
  EXPECT_EQ(EaseFromInt(kEaseCount), std::nullopt);
  EXPECT_EQ(EaseFromName("quadout"), std::nullopt);
  EXPECT_EQ(EaseFromName("QuadInOut"), std::nullopt);
}

}  // namespace
}  // namespace unpark
