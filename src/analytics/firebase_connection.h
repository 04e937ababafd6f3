#pragma once

// The event analytics client's front: level starts, wins and failures, each a debug line
// and an event with the level number as its "TQ_Current_Level" parameter.
//
// The client can be used only once its dependency check has succeeded, and the check
// answers on a thread of the client's own, later. Events reported before then wait here,
// in order, and go out when the answer arrives on the main thread; if the check fails
// they are dropped, with one line saying so, and so is every event after.
//
// A player setting (the plain preference key "analytics_collection", 1 when absent) turns
// collection off: the client is told so, and no event is sent.

#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics/event_analytics_client.h"
#include "platform/scene/component.h"

namespace unpark {

class FirebaseConnection final : public ComponentOf<FirebaseConnection> {
 public:
  static constexpr std::string_view ANALYTICS_COLLECTION_KEY = "analytics_collection";

  enum class ClientState { Checking, Ready, Unavailable };

  // The first connection made; later ones do not replace it.
  static FirebaseConnection* instance;

  void LevelStarted(int LevelNumber);
  void LevelComplete(int LevelNumber);
  void LevelFail(int LevelNumber);

  // The player's analytics setting; switching it tells a ready client at once.
  static bool CollectionEnabled();
  static void SetCollectionEnabled(bool enabled);

  ClientState State() const { return state_; }
  std::size_t PendingCount() const { return pending_.size(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  struct PendingEvent {
    std::string name;
    std::vector<EventParameter> parameters;
  };

  EventAnalyticsClient* Client() const;
  void Send(std::string name, int level);
  // On the main thread, with the answer of the dependency check.
  void OnDependencies(DependencyStatus status);

  ClientState state_ = ClientState::Checking;
  std::vector<PendingEvent> pending_;
};

}  // namespace unpark
