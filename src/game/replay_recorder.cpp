#include "game/replay_recorder.h"

#include <utility>

namespace unpark {

ReplayRecorder::ReplayRecorder(std::string level, std::string random) {
  replay_.level = std::move(level);
  replay_.random = std::move(random);
}

void ReplayRecorder::Record(ReplayEventKind kind, Vec2 point, std::string name) {
  replay_.events.push_back({frames_, kind, point, std::move(name)});
}

// Runs of equal frames share one entry: 60 frames a second headless are one entry a run.
void ReplayRecorder::Frame(std::int64_t ticks) {
  if (!replay_.frames.empty() && replay_.frames.back().ticks == ticks)
    ++replay_.frames.back().count;
  else
    replay_.frames.push_back({ticks, 1});
  ++frames_;
}

}  // namespace unpark
