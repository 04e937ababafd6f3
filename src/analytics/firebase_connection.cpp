#include "analytics/firebase_connection.h"

#include "platform/log/debug_log.h"

namespace unpark {

FirebaseConnection* FirebaseConnection::instance = nullptr;

void FirebaseConnection::Awake() {
  if (!instance) instance = this;
}

void FirebaseConnection::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void FirebaseConnection::LevelStarted(int LevelNumber) {
  Debug::Log("Level Started" + std::to_string(LevelNumber));
  events_.push_back({"TQ_LevelStart_V1", LevelNumber});
}

void FirebaseConnection::LevelComplete(int LevelNumber) {
  Debug::Log("Level Clear" + std::to_string(LevelNumber));
  events_.push_back({"TQ_LevelCleared_V1", LevelNumber});
}

void FirebaseConnection::LevelFail(int LevelNumber) {
  Debug::Log("Level Failed" + std::to_string(LevelNumber));
  events_.push_back({"TQ_LevelFailed_V1", LevelNumber});
}

}  // namespace unpark
