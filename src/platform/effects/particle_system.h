#pragma once

// A particle effect. It plays with its child effects. Until a drawing backend spawns
// particles, it keeps count of what it was asked to do so tests can inspect it.

#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"
#include "platform/time/game_time.h"

namespace unpark {

class ParticleSystem final : public ComponentOf<ParticleSystem> {
 public:
  static const ComponentFields& Fields();
  // Plays this effect and, with `with_children`, every active effect below it. Playing
  // again restarts the effect and counts as another play. An effect on an inactive
  // object does not play.
  void Play(bool with_children = true);
  // Stops this effect and, with `with_children`, every effect below it, active or not.
  void Stop(bool with_children = true);
  bool isPlaying() const { return playing_; }
  int playCount() const { return play_count_; }

  // Seconds an effect plays before it stops by itself; 0 keeps it playing (a trail).
  float duration = 1.0f;
  void Update() override;
  // A deactivated effect stops, as the engine clears it.
  void OnDisable() override { StopSelf(); }

 protected:
  // Kept in the scene's list of its kind, which the particle drawing walks every frame.
  void OnAttach() override;

 private:
  void PlaySelf();
  void StopSelf();

  bool playing_ = false;
  int play_count_ = 0;
  Ticks played_ticks_ = 0;  // game time, so the stop lands on an exact frame
};

}  // namespace unpark
