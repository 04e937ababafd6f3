/*
 * Turns ad errors, response details and the app state into short one-line texts for people to
 * read.
 */
#include "platform/ads/ad_types.h"

namespace unpark {

std::string AdError::ToString() const {
  return "Code: " + std::to_string(code) + ", Message: " + message + ", Domain: " + domain;
}

std::string ResponseInfo::ToString() const {
  return "{ ResponseId: " + responseId + ", Adapter: " + adapter + " }";
}

const char* AppStateName(AppState state) {
  return state == AppState::Foreground ? "Foreground" : "Background";
}

}  // namespace unpark
