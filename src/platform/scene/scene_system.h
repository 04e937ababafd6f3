#pragma once

// A service that takes part in the frame. The frame runs, in this order:
//   1. input events                (ProcessInput)
//   2. every physics step now due: component physics callbacks, physics-step tweens,
//      then the simulation with its contacts and triggers (PhysicsStep)
//   3. frame callbacks of components (Update)
//   4. timed routines
//   5. tweens and delayed calls
//   6. the end of the frame: the preference commit (EndOfFrame), then destroyed objects go
//   7. drawing                     (Draw)
// Components whose start step is due run it before their first frame or physics callback.

namespace unpark {

class Scene;

class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  virtual void ProcessInput(Scene&) {}
  virtual void PhysicsStep(Scene&) {}
  virtual void EndOfFrame(Scene&) {}
  virtual void Draw(Scene&) {}
};

}  // namespace unpark
