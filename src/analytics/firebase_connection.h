#pragma once

// The event analytics client's front: level starts, wins and failures. For now there is
// no client: each event writes its debug line and is recorded, so the level flow and its
// tests can see what was reported.

#include <string>
#include <vector>

#include "platform/scene/component.h"

namespace unpark {

class FirebaseConnection final : public ComponentOf<FirebaseConnection> {
 public:
  struct Event {
    std::string name;
    int level = 0;  // the "TQ_Current_Level" parameter
    friend bool operator==(const Event&, const Event&) = default;
  };

  // The first connection made; later ones do not replace it.
  static FirebaseConnection* instance;

  void LevelStarted(int LevelNumber);
  void LevelComplete(int LevelNumber);
  void LevelFail(int LevelNumber);

  const std::vector<Event>& Events() const { return events_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  std::vector<Event> events_;
};

}  // namespace unpark
