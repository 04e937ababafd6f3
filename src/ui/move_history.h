#pragma once

// Undo: the HUD's undo button takes back the last move of a car that parked again. The
// history watches the lot every frame: a car that starts to drive from where it was
// parked opens a move; the move is kept once the car stands parked on another spot, and
// forgotten when the car leaves the lot or is struck (a car that left is never brought
// back, and no move before it is lost). Undo slides the car back to the exact spot it
// drove from, and at a bonus stage gives the move it cost back.
//
// Unlimited and free. Pressed while a car on the lot is still under way, the undo waits
// for the lot to stand still and then takes back that car's move; when that car leaves
// instead, the press is forgotten. It does nothing while input is closed (a level
// loading, bouncing in or won, a screen fade), while the win panel is up, while the
// tutorial runs, in hammer mode or during a strike, during the HUD's replay and while its
// own slide runs. A closed input switch or a replay also ends the history: the next
// level, a replay or a skip start with none.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/types.h"
#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class MovableController;

class MoveHistory final : public ComponentOf<MoveHistory> {
 public:
  static const ComponentFields& Fields();

  // Scene data: how long the slide back takes, in seconds.
  float slideSeconds = 0.2f;

  // The history of `scene`, or null.
  static MoveHistory* Of(Scene& scene);

  // The undo button: takes back the last kept move now, or once the lot stands still.
  void Undo();
  // Moves that can be taken back now.
  int Count() const { return static_cast<int>(moves_.size()); }
  bool Sliding() const { return slide_.car != nullptr; }
  bool Pending() const { return pending_; }

  void Awake() override;
  void Update() override;

 private:
  struct CarRef {
    MovableController* car = nullptr;
    std::weak_ptr<void> lifetime;
    bool Alive() const;
  };
  struct Move {
    CarRef car;
    Vec3 from{0.0f};  // where it was parked before the move
    Vec3 to{0.0f};    // where it parked after it
    std::uint64_t number = 0;
    bool bonusTry = false;  // it cost a move of a bonus stage
  };
  struct Slide {
    MovableController* car = nullptr;
    Vec3 from{0.0f};
    Vec3 to{0.0f};
    float elapsed = 0.0f;
  };

  bool Blocked() const;
  void Forget();
  void Watch();
  void TakeBack();
  void StepSlide();

  bool OnLot(const MovableController* car) const;
  const Vec3* ParkedAt(const MovableController* car) const;

  std::vector<Move> moves_;
  // The last spot each car on the lot stood on, and the same being gathered this frame:
  // both keep their storage, so watching the lot allocates nothing frame after frame.
  std::vector<std::pair<const MovableController*, Vec3>> parked_;
  std::vector<std::pair<const MovableController*, Vec3>> parkedNow_;
  std::vector<MovableController*> lot_;
  std::unordered_map<const MovableController*, Move> underWay_;
  std::uint64_t moveNumber_ = 0;
  bool pending_ = false;
  std::uint64_t pendingMove_ = 0;  // the newest move when the waiting undo was pressed
  Slide slide_;
};

}  // namespace unpark
