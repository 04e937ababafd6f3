#pragma once

// The easing curves of tweens and timed animations.
//
// Asset data stores an easing as a signed integer, so the numeric values are fixed: they
// are the values level designers and tuning files use, and they never change. Every curve
// maps the elapsed fraction p of an animation to its progress, with f(0) = 0 and
// f(1) = 1 exactly; back and elastic curves leave 0..1 in between.

#include <optional>
#include <string_view>

namespace unpark {

enum class Ease : int {
  Linear = 0,
  QuadIn = 1,
  QuadOut = 2,
  QuadOutIn = 3,  // the quadratic in-out curve, under its historical name
  CubicIn = 4,
  CubicOut = 5,
  CubicInOut = 6,
  QuartIn = 7,
  QuartOut = 8,
  QuartInOut = 9,
  QuintIn = 10,
  QuintOut = 11,
  QuintInOut = 12,
  SineIn = 13,
  SineOut = 14,
  SineInOut = 15,
  CircIn = 16,
  CircOut = 17,
  CircInOut = 18,
  ExpoIn = 19,
  ExpoOut = 20,
  ExpoInOut = 21,
  ElasticIn = 22,
  ElasticOut = 23,
  ElastinInOut = 24,  // the elastic in-out curve, under its historical name
  BackIn = 25,
  BackOut = 26,
  BackInOut = 27,
  BounceIn = 28,
  BounceOut = 29,
  BounceInOut = 30,
};

inline constexpr int kEaseCount = 31;

// The eased progress at fraction p. p is clamped to 0..1, so an animation that runs a
// little past its end rests on its target.
float Evaluate(Ease ease, float p);

// The identifier of an easing, e.g. "QuadOutIn"; "" for a value outside the list.
std::string_view EaseName(Ease ease);

// The easing with a stored value; none when the value is not in the list.
std::optional<Ease> EaseFromInt(int value);

// The easing with an identifier, matched exactly (case included); none when unknown.
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace unpark
