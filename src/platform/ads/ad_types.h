#pragma once

// The values an ads SDK hands to the game: errors, paid amounts, rewards, response
// information, adapter states, banner sizes and places, and the app's state.

#include <cstdint>
#include <string>

namespace unpark {

struct AdError {
  int code = 0;
  std::string message;
  std::string domain = "ads";

  // "Code: 3, Message: No fill., Domain: ads"
  std::string ToString() const;
};

struct AdValue {
  std::int64_t value = 0;  // micros of the currency
  std::string currencyCode;
};

struct Reward {
  std::string type;
  double amount = 0.0;
};

struct ResponseInfo {
  std::string responseId;
  std::string adapter;

  std::string ToString() const;
};

enum class AdapterState { NotReady = 0, Ready = 1 };

struct AdapterStatus {
  AdapterState state = AdapterState::NotReady;
  std::string description;
};

enum class AppState { Background = 0, Foreground = 1 };

// "Background" or "Foreground".
const char* AppStateName(AppState state);

struct AdSize {
  int width = 320;
  int height = 50;
  static AdSize Banner() { return {320, 50}; }
};

enum class AdPosition { Top, Bottom };

// The six ad unit identifiers of the game's ad network account: configuration, read from
// the assets.
struct AdUnitIds {
  std::string _BannerAdUnitId;
  std::string _InterstitialAdUnitId;
  std::string _RewardedAdUnitId;
  std::string _AppOpenAdUnitId_1;
  std::string _AppOpenAdUnitId_2;
  std::string _AppOpenAdUnitId_3;
};

}  // namespace unpark
