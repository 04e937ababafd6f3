/*
 * Computes easing curves and translates between an easing, its number and its name. Evaluate
 * settles the ends itself and passes only fractions between 0 and 1 to Curve, which picks the
 * formula; the square roots of the circular curves rely on that range. In-out curves other than
 * the sine one are joined from an in and an out formula.
 */
#include "core/easing.h"

#include <array>
#include <cmath>
#include <numbers>

namespace unpark {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2.0;

// The position is the enum value: entry 3 is the name of Ease::QuadOutIn. A new easing needs its
// name at the matching position and a larger kEaseCount.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",    "QuadIn",    "QuadOut",    "QuadOutIn",    "CubicIn",   "CubicOut",   "CubicInOut",
    "QuartIn",   "QuartOut",  "QuartInOut", "QuintIn",      "QuintOut",  "QuintInOut", "SineIn",
    "SineOut",   "SineInOut", "CircIn",     "CircOut",      "CircInOut", "ExpoIn",     "ExpoOut",
    "ExpoInOut", "ElasticIn", "ElasticOut", "ElastinInOut", "BackIn",    "BackOut",    "BackInOut",
    "BounceIn",  "BounceOut", "BounceInOut"};

// Each in-out curve is its in curve on the first half and its out curve on the second.
double InOut(double (*in)(double), double (*out)(double), double p) {
  // Each half runs its curve over the full 0 to 1 at half height. With the quadratic pair, 0.25
  // gives 0.5 * 0.25 = 0.125 and 0.75 gives 0.5 * 0.75 + 0.5 = 0.875.
  return p < 0.5 ? 0.5 * in(2.0 * p) : 0.5 * out(2.0 * p - 1.0) + 0.5;
}

double QuadIn(double p) {
  return p * p;
}
double QuadOut(double p) {
  return -(p * (p - 2.0));
}
double CubicIn(double p) {
  return p * p * p;
}
double CubicOut(double p) {
  return std::pow(p - 1.0, 3) + 1.0;
}
double QuartIn(double p) {
  return std::pow(p, 4);
}
double QuartOut(double p) {
  return 1.0 - std::pow(p - 1.0, 4);
}
double QuintIn(double p) {
  return std::pow(p, 5);
}
double QuintOut(double p) {
  return std::pow(p - 1.0, 5) + 1.0;
}
double SineIn(double p) {
  return std::sin((p - 1.0) * kHalfPi) + 1.0;
}
double SineOut(double p) {
  return std::sin(p * kHalfPi);
}
double CircIn(double p) {
  return 1.0 - std::sqrt(1.0 - p * p);
}
double CircOut(double p) {
  return std::sqrt((2.0 - p) * p);
}
double ExpoIn(double p) {
  // The power alone would give 2^-10, about 0.001, at p = 0 instead of 0.
  return p == 0.0 ? 0.0 : std::pow(2.0, 10.0 * (p - 1.0));
}
double ExpoOut(double p) {
  return p == 1.0 ? 1.0 : 1.0 - std::pow(2.0, -10.0 * p);
}
double ElasticIn(double p) {
  // The sine makes 3.25 turns while the power raises its swing from about 0.001 to 1, so the curve
  // dips below 0 on the way.
  return std::sin(13.0 * kHalfPi * p) * std::pow(2.0, 10.0 * (p - 1.0));
}
double ElasticOut(double p) {
  return std::sin(-13.0 * kHalfPi * (p + 1.0)) * std::pow(2.0, -10.0 * p) + 1.0;
}
double BackIn(double p) {
  // The sine term pulls the start backwards: at 0.5 this is 0.125 - 0.5 = -0.375, which BackOut
  // mirrors to 1.375.
  return p * p * p - p * std::sin(p * kPi);
}
double BackOut(double p) {
  return 1.0 - BackIn(1.0 - p);
}

// Four parabolas: the ball lands at 4/11, 8/11 and 9/10 and rests at 1.
double BounceOut(double p) {
  // Neighbouring pieces both equal 1 where they meet, so the curve has no jump; between 4/11 and
  // 8/11 it drops to 0.7, at 6/11.
  if (p < 4.0 / 11.0) return 121.0 * p * p / 16.0;
  if (p < 8.0 / 11.0) return 363.0 / 40.0 * p * p - 99.0 / 10.0 * p + 17.0 / 5.0;
  if (p < 9.0 / 10.0) return 4356.0 / 361.0 * p * p - 35442.0 / 1805.0 * p + 16061.0 / 1805.0;
  return 54.0 / 5.0 * p * p - 513.0 / 25.0 * p + 268.0 / 25.0;
}
double BounceIn(double p) {
  return 1.0 - BounceOut(1.0 - p);
}

double Curve(Ease ease, double p) {
  switch (ease) {
    case Ease::Linear:
      return p;
    case Ease::QuadIn:
      return QuadIn(p);
    case Ease::QuadOut:
      return QuadOut(p);
    case Ease::QuadOutIn:
      return InOut(QuadIn, QuadOut, p);
    case Ease::CubicIn:
      return CubicIn(p);
    case Ease::CubicOut:
      return CubicOut(p);
    case Ease::CubicInOut:
      return InOut(CubicIn, CubicOut, p);
    case Ease::QuartIn:
      return QuartIn(p);
    case Ease::QuartOut:
      return QuartOut(p);
    case Ease::QuartInOut:
      return InOut(QuartIn, QuartOut, p);
    case Ease::QuintIn:
      return QuintIn(p);
    case Ease::QuintOut:
      return QuintOut(p);
    case Ease::QuintInOut:
      return InOut(QuintIn, QuintOut, p);
    case Ease::SineIn:
      return SineIn(p);
    case Ease::SineOut:
      return SineOut(p);
    case Ease::SineInOut:
      // This closed form equals SineIn and SineOut joined at the middle.
      return 0.5 * (1.0 - std::cos(p * kPi));
    case Ease::CircIn:
      return CircIn(p);
    case Ease::CircOut:
      return CircOut(p);
    case Ease::CircInOut:
      return InOut(CircIn, CircOut, p);
    case Ease::ExpoIn:
      return ExpoIn(p);
    case Ease::ExpoOut:
      return ExpoOut(p);
    case Ease::ExpoInOut:
      return InOut(ExpoIn, ExpoOut, p);
    case Ease::ElasticIn:
      return ElasticIn(p);
    case Ease::ElasticOut:
      return ElasticOut(p);
    case Ease::ElastinInOut:
      return InOut(ElasticIn, ElasticOut, p);
    case Ease::BackIn:
      return BackIn(p);
    case Ease::BackOut:
      return BackOut(p);
    case Ease::BackInOut:
      return InOut(BackIn, BackOut, p);
    case Ease::BounceIn:
      return BounceIn(p);
    case Ease::BounceOut:
      return BounceOut(p);
    case Ease::BounceInOut:
      return InOut(BounceIn, BounceOut, p);
  }
  // Reached only by a value cast from outside the list, which is then treated as linear.
  return p;
}

}  // namespace

// The negated comparison below also catches NaN, which gives 0.
float Evaluate(Ease ease, float p) {
  // The trigonometric curves miss their ends by a rounding error; the ends are exact.
  if (!(p > 0.0f)) return 0.0f;
  if (p >= 1.0f) return 1.0f;
  return static_cast<float>(Curve(ease, static_cast<double>(p)));
}

std::string_view EaseName(Ease ease) {
  const auto value = static_cast<int>(ease);
  // The range check keeps a cast value from indexing outside the name table.
  return value >= 0 && value < kEaseCount ? kNames[static_cast<std::size_t>(value)] : "";
}

std::optional<Ease> EaseFromInt(int value) {
  if (value < 0 || value >= kEaseCount) return std::nullopt;
  return static_cast<Ease>(value);
}

std::optional<Ease> EaseFromName(std::string_view name) {
  for (int value = 0; value < kEaseCount; ++value) {
    // The table's own spelling counts: "ElastinInOut" is found and "ElasticInOut" is not.
    if (kNames[static_cast<std::size_t>(value)] == name) return static_cast<Ease>(value);
  }
  return std::nullopt;
}

}  // namespace unpark
