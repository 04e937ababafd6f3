/*
 * Adds each frame's real length to real time and its scaled length to game time; fixed steps
 * advance a separate counter that chases game time.
 */
#include "platform/time/game_time.h"

#include <cmath>

namespace unpark {

Ticks GameTime::ToTicks(double seconds) {
  // Infinity becomes a quarter of the range, which leaves room to add to it; NaN becomes 0.
  if (!std::isfinite(seconds)) return seconds > 0 ? INT64_MAX / 4 : 0;
  return static_cast<Ticks>(std::llround(seconds * kTicksPerSecond));
}

float GameTime::deltaTime() const {
  return static_cast<float>(ToSeconds(deltaTicks()));
}

void GameTime::SetTimeScale(float scale) {
  time_scale_ = (std::isfinite(scale) && scale > 0.0f) ? scale : 0.0f;
}

void GameTime::BeginFrame(Ticks real_delta) {
  if (real_delta < 0) real_delta = 0;
  ++frame_count_;
  real_delta_ticks_ = real_delta;
  real_ticks_ += real_delta;
  // At scale 0.5 a frame of 10,000 ticks adds 5,000.
  delta_ticks_ =
      time_scale_ == 1.0f ? real_delta : static_cast<Ticks>(std::llround(real_delta * time_scale_));
  game_ticks_ += delta_ticks_;
}

void GameTime::BeginFixedStep() {
  fixed_ticks_ += kFixedStepTicks;
  in_fixed_step_ = true;
}

}  // namespace unpark
