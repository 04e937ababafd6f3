#pragma once

// Hands work from other threads to the game's main thread. SDK callbacks arrive on threads
// of their own; touching game state there would race with the frame. They post here, from
// any thread, and the queue runs what was posted once per frame, in order, on the main
// thread, at the input step: before anything else of that frame looks at the game.
//
// An SDK thread may outlive the scene, so it posts through a `Poster`, which stays safe to
// use after the queue is gone: what it posts then is dropped.
//
// A scene service and a frame system.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/scene/scene_system.h"

namespace unpark {

class MainThreadQueue final : public SceneSystem {
 public:
  class Poster {
   public:
    Poster() = default;
    // Safe from any thread, at any time.
    void Post(std::function<void()> work) const;

   private:
    friend class MainThreadQueue;
    struct Channel;
    explicit Poster(std::shared_ptr<Channel> channel) : channel_(std::move(channel)) {}
    std::shared_ptr<Channel> channel_;
  };

  MainThreadQueue();
  ~MainThreadQueue() override;
  MainThreadQueue(const MainThreadQueue&) = delete;
  MainThreadQueue& operator=(const MainThreadQueue&) = delete;

  Poster poster() const { return Poster(channel_); }
  void Post(std::function<void()> work) const { poster().Post(std::move(work)); }
  // Runs what was posted before this call; work posted while it runs waits for the next.
  // Returns how many ran.
  int Drain();

  void ProcessInput(Scene&) override { Drain(); }

  static MainThreadQueue& AddTo(Scene& scene);
  static MainThreadQueue* Of(const Scene& scene);

 private:
  std::shared_ptr<Poster::Channel> channel_;
};

}  // namespace unpark
