#pragma once

// How one particle effect looks, by the name of the effect's object ("HitParticle",
// "Trail_3"). Sizes are world units, speeds world units a second, times seconds.

#include <string>

#include "core/types.h"

namespace unpark {

struct ParticleLook {
  int burst = 0;      // particles at once when the effect plays
  float rate = 0.0f;  // particles a second while it plays
  Color color = Color::White();
  float size = 0.1f;     // radius when born
  float grow = 1.0f;     // radius at the end of life, as a multiple of `size`
  float speed = 1.0f;    // of the random push each particle is born with
  float rise = 0.0f;     // upward speed added at birth
  float gravity = 0.0f;  // upward acceleration (negative falls)
  float life = 0.5f;
  float spread = 0.0f;  // born this far at most from the effect, around it on the ground plane
  // Pulls each particle back toward where the effect played, harder the farther it is
  // (per second squared per unit): level-end coins fly in from the lot to the coin icon.
  float pull = 0.0f;
  std::string text;  // drawn as this text (an emoji's face) instead of a dot
};

}  // namespace unpark
