#pragma once

// Game time, real time, the frame delta and the fixed physics step.
//
// Time is kept in integer ticks, so summing steps never drifts: 1/60 s and the 0.02 s
// physics step are both whole numbers of ticks, and a routine that waits 0.5 s wakes on
// exactly the frame it should. Seconds are derived from ticks when asked for.

#include <cstdint>

namespace unpark {

using Ticks = std::int64_t;

class GameTime {
 public:
  static constexpr Ticks kTicksPerSecond = 600'000;
  static constexpr Ticks kFixedStepTicks = kTicksPerSecond / 50;  // 0.02 s

  static Ticks ToTicks(double seconds);
  static double ToSeconds(Ticks ticks) { return static_cast<double>(ticks) / kTicksPerSecond; }

  // Seconds of game time since the scene started; scaled by the time scale.
  float time() const { return static_cast<float>(ToSeconds(game_ticks_)); }
  Ticks timeTicks() const { return game_ticks_; }
  // The game-time length of the current frame, or of the physics step while one runs.
  float deltaTime() const;
  Ticks deltaTicks() const { return in_fixed_step_ ? kFixedStepTicks : delta_ticks_; }
  float fixedDeltaTime() const { return static_cast<float>(ToSeconds(kFixedStepTicks)); }
  // Game time at which the current (or last) physics step ran.
  Ticks fixedTimeTicks() const { return fixed_ticks_; }

  float unscaledTime() const { return static_cast<float>(ToSeconds(real_ticks_)); }
  Ticks unscaledTimeTicks() const { return real_ticks_; }
  float unscaledDeltaTime() const { return static_cast<float>(ToSeconds(real_delta_ticks_)); }
  Ticks unscaledDeltaTicks() const { return real_delta_ticks_; }

  float timeScale() const { return time_scale_; }
  void SetTimeScale(float scale);

  // Frames begun since the scene started; the first frame is number 1.
  std::int64_t frameCount() const { return frame_count_; }

  // Driven by the frame loop.
  void BeginFrame(Ticks real_delta);
  bool FixedStepDue() const { return fixed_ticks_ + kFixedStepTicks <= game_ticks_; }
  void BeginFixedStep();
  void EndFixedStep() { in_fixed_step_ = false; }
  bool InFixedStep() const { return in_fixed_step_; }

 private:
  Ticks game_ticks_ = 0;
  Ticks delta_ticks_ = 0;
  Ticks fixed_ticks_ = 0;
  Ticks real_ticks_ = 0;
  Ticks real_delta_ticks_ = 0;
  float time_scale_ = 1.0f;
  std::int64_t frame_count_ = 0;
  bool in_fixed_step_ = false;
};

}  // namespace unpark
