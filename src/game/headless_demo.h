#pragma once

// What the game does without a display and without a script: it plays itself. It presses
// play, wins levels one after another with autoplay, collects each reward and moves on the
// way a player would, printing one line a level, until enough levels are won or it is
// interrupted. Its progress goes to the preference store it is given; the executable gives
// it a throwaway one unless told a data directory, so a player's save never sees its wins.

#include <iosfwd>
#include <string>

#include "game/script_host.h"
#include "game/script_runner.h"

namespace unpark {

struct HeadlessDemoResult {
  int levelsWon = 0;
  bool interrupted = false;
  std::string error;  // empty unless the demo could not go on

  bool ok() const { return error.empty(); }
};

class HeadlessDemo {
 public:
  static constexpr int kDefaultLevels = 5;

  // Seconds of game time the demo waits for the game, each a generous bound.
  struct Waits {
    float startScreen = 10.0f;  // for the start screen to open input
    float reward = 3.5f;        // after a win: the reward is credited 3.2 s after it
    float nextLevel = 8.0f;     // for the next level to become playable
    float advert = 30.0f;       // for an advert after a win to close
  };

  HeadlessDemo(ScriptHost& host, ScriptRunner& runner, std::ostream& out);

  HeadlessDemoResult Run(int levels = kDefaultLevels);

 private:
  bool Press(std::string_view name);
  bool AdvertShowing() const;
  bool PressPlayOnStartScreen();
  // Wins the level in play and collects its reward, counting the win or the error.
  void PlayLevel(HeadlessDemoResult& result);
  // After a win: moves on to the next level, through the menus if it does not start itself.
  bool GoToNextLevel();
  void PrintLevel(const std::string& level, const AutoplayResult& result);

  ScriptHost& host_;
  ScriptRunner& runner_;
  std::ostream& out_;
  Waits waits_;
};

}  // namespace unpark
