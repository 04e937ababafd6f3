/*
 * Rebuilds the start of a recorded run and feeds its inputs to a scene at the frames they were
 * recorded before. Build comes first: it restores the random state and the saved progress, then
 * builds the scene that Play is to be run on. Play counts frames across all runs and hands the due
 * events to Deliver before each one.
 */
#include "game/replay_player.h"

#include <utility>

#include "platform/random/random.h"

namespace unpark {

ReplayPlayer::ReplayPlayer(Replay replay) : replay_(std::move(replay)) {}

GameSceneBuild ReplayPlayer::Build(const std::filesystem::path& assets_dir) {
  // Restored before the scene is built, so random draws made during building already come from the
  // recorded state.
  if (!Random::Restore(replay_.random)) {
    GameSceneBuild broken;
    broken.errors.push_back({"", "$.random", "the replay's random state is damaged"});
    return broken;
  }
  // Emptied first, so a second Build starts from the recorded progress alone.
  store_.Clear();
  for (const auto& [key, value] : replay_.prefs) store_.Put(key, value);
  return GameScene::Build(assets_dir, store_, replay_.level);
}

void ReplayPlayer::Deliver(GameScene& game, const ReplayEvent& event) {
  switch (event.kind) {
    case ReplayEventKind::kPointerDown:
      return game.PointerDown(event.point);
    case ReplayEventKind::kPointerDrag:
      return game.PointerDrag(event.point);
    case ReplayEventKind::kPointerUp:
      return game.PointerUp(event.point);
    case ReplayEventKind::kPress:
      game.PressButton(event.name);
      return;
    case ReplayEventKind::kBack:
      game.Back();
      return;
    case ReplayEventKind::kBackground:
      return game.AppBackground();
    case ReplayEventKind::kForeground:
      return game.AppForeground();
    case ReplayEventKind::kResize:
      return game.SetScreenSize(Vec2Int(event.point));
    case ReplayEventKind::kCloseAd:
      return game.CloseShowingAd();
  }
}

bool ReplayPlayer::Play(GameScene& game, const std::function<bool(std::int64_t)>& frame) const {
  // A window opens at its own size; the game plays on the recorded one.
  if (replay_.screen.x > 0.0f && replay_.screen.y > 0.0f && game.ScreenSize() != replay_.screen)
    game.SetScreenSize(Vec2Int(replay_.screen));
  auto next = replay_.events.begin();
  std::int64_t index = 0;
  for (const ReplayFrames& run : replay_.frames) {
    for (std::int64_t i = 0; i < run.count; ++i, ++index) {
      // With events at frames 0, 2 and 2 and one run of three frames, the first goes in before
      // frame 0 and the other two, in order, before frame 2.
      for (; next != replay_.events.end() && next->frame <= index; ++next) Deliver(game, *next);
      if (!frame(run.ticks)) return false;
    }
  }
  // The recorder stamps an input with the number of frames run so far, so one that came after the
  // last frame is still waiting here. A stopped replay returns earlier and skips these.
  for (; next != replay_.events.end(); ++next) Deliver(game, *next);
  return true;
}

bool ReplayPlayer::Play(GameScene& game) const {
  return Play(game, [&game](std::int64_t ticks) {
    game.RunFrameOf(ticks);
    return true;
  });
}

}  // namespace unpark
