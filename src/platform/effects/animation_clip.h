#pragma once

// One animation an animator plays for a trigger: tracks that move, turn or scale parts of
// the animator's object. Values are offsets from a part's resting pose (added to its local
// position and Euler angles, multiplied into its scale), so one clip fits every copy of a
// prop wherever it stands. Between keys a value eases in and out; after the last key it
// holds that key's value.

#include <string>
#include <vector>

#include "core/types.h"

namespace unpark {

enum class AnimatedProperty { Position, Euler, Scale };

struct AnimationKey {
  float time = 0.0f;  // seconds from the start of the clip
  Vec3 value{0.0f};
};

struct AnimationTrack {
  std::string target;  // path of the part below the animator's object; "" is the object
  AnimatedProperty property = AnimatedProperty::Euler;
  std::vector<AnimationKey> keys;  // in time order

  Vec3 Sample(float time) const;
};

class AnimationClip {
 public:
  std::vector<AnimationTrack> tracks;
  bool loop = false;  // starts over at its end instead of holding the last keys

  // The time of the last key of any track.
  float Duration() const;
  // Where a clip that has played `elapsed` seconds is: a looping clip wraps, another
  // stays at its end.
  float LocalTime(float elapsed) const;
};

}  // namespace unpark
