#pragma once

// The design-event analytics client's front. The first mediator initialises the client
// and stays; any later one removes its own object at creation. On the first launch after
// installation it sends "GameStart" once (the plain preference key "GameStartOneTime"
// remembers it). With the player's analytics setting off nothing is sent.

#include <string>
#include <string_view>

#include "platform/scene/component.h"

namespace unpark {

class DesignEventClient;

class AnalyticsMediator final : public ComponentOf<AnalyticsMediator> {
 public:
  static constexpr std::string_view GAME_START_ONE_TIME_KEY = "GameStartOneTime";

  // The first mediator made; later ones do not replace it.
  static AnalyticsMediator* instance;

  // The stored "GameStartOneTime", 0 when absent; writing stores it.
  static int GameStartOneTime();
  static void SetGameStartOneTime(int value);

  // Sends the design event `info` with `Value`.
  void LogGA_Event(const std::string& info, float Value);
  void IniFB() {}
  void CheckFBStatus() {}

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  DesignEventClient* Client() const;
};

}  // namespace unpark
