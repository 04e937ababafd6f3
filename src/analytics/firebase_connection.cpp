/*
 * Turns level results into analytics events and decides whether each is sent, held or dropped. The
 * state moves once, from Checking to Ready or Unavailable, when OnDependencies takes the answer to
 * the check that Start asks for; Send reads that state and the stored player setting on each call.
 * Only the connection held in the static instance runs the check, so Awake must come before Start.
 */
#include "analytics/firebase_connection.h"

#include <utility>

#include "flow/game_settings_prefs.h"
#include "platform/log/debug_log.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/threading/main_thread_queue.h"

namespace unpark {

FirebaseConnection* FirebaseConnection::instance = nullptr;

namespace {
constexpr const char* kLevelParameter = "TQ_Current_Level";
}  // namespace

void FirebaseConnection::Awake() {
  if (!instance) instance = this;
}

void FirebaseConnection::OnDestroy() {
  // A later connection that never became the instance can go without clearing the first one.
  if (instance == this) instance = nullptr;
}

EventAnalyticsClient* FirebaseConnection::Client() const {
  return EventAnalyticsClient::Of(scene());
}

bool FirebaseConnection::CollectionEnabled() {
  const PreferenceStore* store = GameSettingsPrefs::Store();
  // With no store or no saved value, collection counts as on.
  return !store || store->GetInt(ANALYTICS_COLLECTION_KEY, 1) != 0;
}

void FirebaseConnection::SetCollectionEnabled(bool enabled) {
  if (PreferenceStore* store = GameSettingsPrefs::Store()) {
    store->SetInt(ANALYTICS_COLLECTION_KEY, enabled ? 1 : 0);
  }
  // Before the client is ready only the stored value changes; OnDependencies passes it on once the
  // check succeeds.
  if (!instance || instance->state_ != ClientState::Ready) return;
  if (EventAnalyticsClient* client = instance->Client()) {
    client->SetAnalyticsCollectionEnabled(enabled);
  }
}

void FirebaseConnection::Start() {
  EventAnalyticsClient* client = Client();
  if (instance != this || !client) return;
  MainThreadQueue* queue = MainThreadQueue::Of(scene());
  if (!queue) {
    // Only a client that answers on the calling thread may be used without the queue.
    client->CheckAndFixDependenciesAsync([this](DependencyStatus s) { OnDependencies(s); });
    return;
  }
  // The answer may come on the client's thread, so the callback uses only its own copies of the
  // poster and the lifetime handle. The object itself is first touched on the main thread, after
  // the lifetime check, since it may be gone by then.
  client->CheckAndFixDependenciesAsync(
      [poster = queue->poster(), alive = gameObject().lifetime(), this](DependencyStatus status) {
        poster.Post([alive, this, status] {
          if (!alive.expired()) OnDependencies(status);
        });
      });
}

void FirebaseConnection::OnDependencies(DependencyStatus status) {
  // A repeated answer is ignored, so the login event and the queue go out at most once.
  if (state_ != ClientState::Checking) return;
  EventAnalyticsClient* client = Client();
  if (status != DependencyStatus::Available || !client) {
    state_ = ClientState::Unavailable;
    Debug::LogError("Could not resolve all analytics dependencies: " +
                    std::to_string(static_cast<int>(status)));
    Debug::Log("The analytics client is not safe to use here.");
    if (!pending_.empty()) {
      Debug::Log(std::to_string(pending_.size()) +
                 " analytics events were dropped: the event client is not available.");
    }
    pending_.clear();
    return;
  }
  state_ = ClientState::Ready;
  client->SetAnalyticsCollectionEnabled(CollectionEnabled());
  if (CollectionEnabled()) client->LogLoginEvent();
  std::vector<PendingEvent> waiting;
  // The state is already Ready, so a new event goes straight to the client and the loop walks a
  // local list.
  waiting.swap(pending_);
  for (PendingEvent& event : waiting) {
    if (CollectionEnabled()) client->LogEvent(event.name, event.parameters);
  }
}

void FirebaseConnection::Send(std::string name, int level) {
  // With collection off an event is not even queued, so switching it on later does not bring it
  // out.
  if (!CollectionEnabled() || state_ == ClientState::Unavailable) return;
  std::vector<EventParameter> parameters{{kLevelParameter, std::to_string(level)}};
  if (state_ == ClientState::Checking) {
    pending_.push_back({std::move(name), std::move(parameters)});
    return;
  }
  if (EventAnalyticsClient* client = Client()) client->LogEvent(name, parameters);
}

void FirebaseConnection::LevelStarted(int LevelNumber) {
  Debug::Log("Level Started" + std::to_string(LevelNumber));
  Send("TQ_LevelStart_V1", LevelNumber);
}

void FirebaseConnection::LevelComplete(int LevelNumber) {
  Debug::Log("Level Clear" + std::to_string(LevelNumber));
  Send("TQ_LevelCleared_V1", LevelNumber);
}

void FirebaseConnection::LevelFail(int LevelNumber) {
  Debug::Log("Level Failed" + std::to_string(LevelNumber));
  Send("TQ_LevelFailed_V1", LevelNumber);
}

}  // namespace unpark
