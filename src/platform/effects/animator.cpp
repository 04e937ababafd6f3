/*
 * Blends keyframed clips into offsets and writes them to the transforms of an object's parts. Each
 * animated property of a part has one slot, which keeps its resting pose and its offsets, and
 * clips reach transforms only through slots. SetTrigger starts a clip; Update then rebuilds each
 * slot's offset from its held value, the idle clip and the playing clips, and writes the
 * transforms last. Clips are pointers into the scene's animation library, so the library has to
 * outlive their use here.
 */
#include "platform/effects/animator.h"

#include <algorithm>

#include "platform/effects/animation_library.h"
#include "platform/scene/game_object.h"
#include "platform/scene/object_path.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"

namespace unpark {
namespace {

Vec3 RestOf(const Transform& transform, AnimatedProperty property) {
  switch (property) {
    case AnimatedProperty::Position:
      return transform.localPosition();
    case AnimatedProperty::Euler:
      return transform.localEulerAngles();
    case AnimatedProperty::Scale:
      return transform.localScale();
  }
  return Vec3(0.0f);
}

Vec3 NeutralOf(AnimatedProperty property) {
  return property == AnimatedProperty::Scale ? Vec3(1.0f) : Vec3(0.0f);
}

}  // namespace

// Slots point at the transforms of the source's parts, so copying them would make the copy move
// the original.
Animator::Animator(const Animator& other)
    : ComponentOf<Animator>(other), controller(other.controller) {}

void Animator::SetTrigger(std::string_view name) {
  triggers_.emplace_back(name);
  const AnimatorController* machine = Controller();
  if (!machine) return;
  const auto found = machine->triggers.find(name);
  if (found == machine->triggers.end()) return;
  const AnimationClip& clip = found->second;
  // A clip cut short by a newer one on the same parts leaves them where it would have
  // ended, so a sign that was flipping stays flipped.
  std::erase_if(playing_, [&](const Playing& other) {
    if (!Touches(clip, *other.clip)) return false;
    Hold(*other.clip);
    return true;
  });
  // Making the slots now records the resting poses before the clip moves anything, and Update does
  // nothing while there are no slots.
  for (const AnimationTrack& track : clip.tracks) SlotFor(track);
  playing_.push_back({std::string(name), &clip, 0});
}

// Only the record is cleared; a clip the trigger already started plays on.
void Animator::ResetTrigger(std::string_view name) {
  // A reset trigger no longer counts as given.
  std::erase_if(triggers_, [name](const std::string& trigger) { return trigger == name; });
}

int Animator::TriggerCount(std::string_view name) const {
  return static_cast<int>(std::count(triggers_.begin(), triggers_.end(), name));
}

std::vector<std::string> Animator::playing() const {
  std::vector<std::string> names;
  for (const Playing& clip : playing_) names.push_back(clip.trigger);
  return names;
}

const AnimatorController* Animator::Controller() {
  // An empty name does not count as a lookup, so a controller named later is still found. After
  // the first real lookup the result stays, even when it is null.
  if (!looked_up_ && !controller.empty()) {
    looked_up_ = true;
    if (const AnimationLibrary* library = AnimationLibrary::Of(scene()))
      controller_ = library->Find(controller);
    if (controller_ && controller_->idle) {
      for (const AnimationTrack& track : controller_->idle->tracks) SlotFor(track);
    }
    if (controller_ && controller_->start) {
      for (const AnimationTrack& track : controller_->start->tracks) SlotFor(track);
      playing_.push_back({"start", &*controller_->start, 0});
    }
  }
  return controller_;
}

// Reusing a slot keeps its first resting pose, so a clip started mid-swing does not take the moved
// pose for rest. The pointer is good only until another slot is added, since the vector may move
// its elements. A path that finds no part gives null, and callers skip that track.
Animator::Slot* Animator::SlotFor(const AnimationTrack& track) {
  for (Slot& slot : slots_) {
    if (slot.target == track.target && slot.property == track.property) return &slot;
  }
  GameObject* part = FindByPath(gameObject(), track.target);
  if (!part) return nullptr;
  Slot slot;
  slot.target = track.target;
  slot.property = track.property;
  slot.transform = &part->transform();
  slot.rest = RestOf(*slot.transform, track.property);
  // Starting all three at neutral means Write leaves the part alone until a clip gives a different
  // offset.
  slot.held = slot.now = slot.shown = NeutralOf(track.property);
  slots_.push_back(slot);
  return &slots_.back();
}

bool Animator::Touches(const AnimationClip& clip, const AnimationClip& other) const {
  for (const AnimationTrack& a : clip.tracks) {
    for (const AnimationTrack& b : other.tracks) {
      if (a.target == b.target && a.property == b.property) return true;
    }
  }
  return false;
}

void Animator::Hold(const AnimationClip& clip) {
  // A looping clip has no end pose to leave, so its slots keep the value held before.
  if (clip.loop) return;
  const float end = clip.Duration();
  for (const AnimationTrack& track : clip.tracks) {
    if (Slot* slot = SlotFor(track)) slot->held = track.Sample(end);
  }
}

void Animator::Apply(const AnimationClip& clip, float time) {
  for (const AnimationTrack& track : clip.tracks) {
    if (Slot* slot = SlotFor(track)) slot->now = track.Sample(time);
  }
}

void Animator::Write(Slot& slot) {
  // A part at rest is left alone, so other code may place it between clips.
  if (slot.now == slot.shown) return;
  slot.shown = slot.now;
  const Vec3 rest = slot.rest;
  // Offsets go on the stored rest, not the current transform, so they never pile up: a rest angle
  // of 90 with offset 30 gives 120 every frame, and a rest scale of 2 with 1.5 gives 3.
  switch (slot.property) {
    case AnimatedProperty::Position:
      slot.transform->SetLocalPosition(rest + slot.now);
      break;
    case AnimatedProperty::Euler:
      slot.transform->SetLocalEulerAngles(rest + slot.now);
      break;
    case AnimatedProperty::Scale:
      slot.transform->SetLocalScale(rest * slot.now);
      break;
  }
}

void Animator::Update() {
  const AnimatorController* machine = Controller();
  if (!machine || slots_.empty()) return;
  const Ticks step = scene().time().deltaTicks();
  // The order sets priority: held offsets first, then idle, then triggered clips, each replacing
  // what came before on the slots it shares.
  for (Slot& slot : slots_) slot.now = slot.held;
  if (machine->idle) {
    idle_elapsed_ += step;
    Apply(*machine->idle,
          machine->idle->LocalTime(static_cast<float>(GameTime::ToSeconds(idle_elapsed_))));
  }
  for (Playing& clip : playing_) {
    clip.elapsed += step;
    Apply(*clip.clip, clip.clip->LocalTime(static_cast<float>(GameTime::ToSeconds(clip.elapsed))));
  }
  // Ended clips go after being applied, so this frame already shows their last pose. A 0.5 s clip
  // at 0.6 s was sampled at 0.5, and Hold stores that same value for the next frame to start from.
  std::erase_if(playing_, [this](const Playing& clip) {
    if (clip.clip->loop ||
        GameTime::ToSeconds(clip.elapsed) < static_cast<double>(clip.clip->Duration()))
      return false;
    Hold(*clip.clip);
    return true;
  });
  for (Slot& slot : slots_) Write(slot);
}

// ---- Scene data ----

const ComponentFields& Animator::Fields() {
  static const ComponentFields fields{
      field::Text("controller", &Animator::controller),
  };
  return fields;
}

}  // namespace unpark
