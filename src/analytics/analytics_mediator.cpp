/*
 * Sends design events through a client that is looked up in the scene on each use, so no pointer
 * to it is held here. Awake decides which mediator stays, Start sends the first-launch event from
 * that one, and OnDestroy clears the static pointer so another mediator can take its place.
 */
#include "analytics/analytics_mediator.h"

#include "analytics/firebase_connection.h"
#include "flow/game_settings_prefs.h"
#include "platform/analytics/design_event_client.h"
#include "platform/log/debug_log.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace unpark {

AnalyticsMediator* AnalyticsMediator::instance = nullptr;

void AnalyticsMediator::Awake() {
  if (instance) {
    scene().Destroy(gameObject());
    return;
  }
  if (DesignEventClient* client = Client()) client->Initialize();
  instance = this;
  Debug::LogErrorOffConsole("Done_Initialization");
}

void AnalyticsMediator::Start() {
  if (instance != this || GameStartOneTime() != 0) return;
  SetGameStartOneTime(1);
  // Read back after the write: 1, or 0 when there is no store.
  LogGA_Event("GameStart", static_cast<float>(GameStartOneTime()));
}

void AnalyticsMediator::OnDestroy() {
  // A duplicate turned away in Awake must not clear the pointer of the mediator that stayed.
  if (instance == this) instance = nullptr;
}

DesignEventClient* AnalyticsMediator::Client() const {
  return DesignEventClient::Of(scene());
}

int AnalyticsMediator::GameStartOneTime() {
  const PreferenceStore* store = GameSettingsPrefs::Store();
  return store ? store->GetInt(GAME_START_ONE_TIME_KEY, 0) : 0;
}

void AnalyticsMediator::SetGameStartOneTime(int value) {
  if (PreferenceStore* store = GameSettingsPrefs::Store()) {
    store->SetInt(GAME_START_ONE_TIME_KEY, value);
  }
}

void AnalyticsMediator::LogGA_Event(const std::string& info, float Value) {
  if (!FirebaseConnection::CollectionEnabled()) return;
  if (DesignEventClient* client = Client()) client->NewDesignEvent(info, Value);
}

}  // namespace unpark
