/*
 * Posters and the queue share one mutex-guarded channel, so a poster that outlives the queue still
 * has a valid mutex to lock. Posting appends to the channel, draining takes the whole batch out,
 * and destroying the queue closes it for good.
 */
#include "platform/threading/main_thread_queue.h"

#include <utility>

#include "platform/scene/scene.h"

namespace unpark {

struct MainThreadQueue::Poster::Channel {
  std::mutex mutex;
  std::vector<std::function<void()>> pending;
  bool closed = false;
};

void MainThreadQueue::Poster::Post(std::function<void()> work) const {
  if (!channel_) return;
  const std::lock_guard lock(channel_->mutex);
  if (!channel_->closed) channel_->pending.push_back(std::move(work));
}

MainThreadQueue::MainThreadQueue() : channel_(std::make_shared<Poster::Channel>()) {}

MainThreadQueue::~MainThreadQueue() {
  // Work still waiting may hold what its thread shares with it; it is let go here.
  std::vector<std::function<void()>> dropped;
  // Declared after `dropped`, so the mutex is released before the dropped work is destroyed.
  const std::lock_guard lock(channel_->mutex);
  channel_->closed = true;
  dropped.swap(channel_->pending);
}

int MainThreadQueue::Drain() {
  std::vector<std::function<void()>> due;
  {
    const std::lock_guard lock(channel_->mutex);
    due.swap(channel_->pending);
  }
  // Runs with the mutex released, so work may post again without deadlocking.
  for (auto& work : due) work();
  return static_cast<int>(due.size());
}

MainThreadQueue& MainThreadQueue::AddTo(Scene& scene) {
  return scene.AddService<MainThreadQueue>(std::make_unique<MainThreadQueue>());
}

MainThreadQueue* MainThreadQueue::Of(const Scene& scene) {
  return scene.FindService<MainThreadQueue>();
}

}  // namespace unpark
