/*
 * Samples keyframed tracks at a given time and maps a clip's elapsed time onto its own timeline,
 * which ends at the latest last key among its tracks.
 */
#include "platform/effects/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace unpark {

Vec3 AnimationTrack::Sample(float time) const {
  if (keys.empty()) return Vec3(0.0f);
  if (time <= keys.front().time) return keys.front().value;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const AnimationKey& to = keys[i];
    // Moving on at equality lets the later of two keys at the same time win. Keys 0 at 0 s and 10
    // at 2 s, sampled at 0.5 s, give t 0.25, eased 0.15625 and value 1.5625.
    if (time >= to.time) continue;
    const AnimationKey& from = keys[i - 1];
    const float span = to.time - from.time;
    const float t = span > 0.0f ? (time - from.time) / span : 1.0f;
    // Each stretch eases in and out, so a swing slows at its ends as a real one does.
    const float eased = t * t * (3.0f - 2.0f * t);
    return from.value + (to.value - from.value) * eased;
  }
  return keys.back().value;
}

float AnimationClip::Duration() const {
  float duration = 0.0f;
  for (const AnimationTrack& track : tracks) {
    if (!track.keys.empty()) duration = std::max(duration, track.keys.back().time);
  }
  return duration;
}

float AnimationClip::LocalTime(float elapsed) const {
  const float duration = Duration();
  // Keeps fmod from dividing by zero. At 5 s a 2 s clip gives 1 when looping, 2 otherwise.
  if (duration <= 0.0f) return 0.0f;
  return loop ? std::fmod(elapsed, duration) : std::min(elapsed, duration);
}

}  // namespace unpark
