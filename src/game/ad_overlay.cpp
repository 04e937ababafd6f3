/*
 * Draws the simulated network's running advert over the whole screen and decides when a press on
 * its close box counts. The advert itself belongs to the network: Paint and the pointer methods
 * ask it afresh each time, and the only state kept here is whether the current press began on the
 * box. CloseBox serves both drawing and hit testing, so the two can't drift apart.
 */
#include "game/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ads/ads_sdk.h"
#include "platform/adsim/simulated_ad_network.h"
#include "platform/scene/scene.h"
#include "platform/ui/screen.h"

namespace unpark {
namespace {

constexpr Color kCard{0.13f, 0.17f, 0.27f, 1.0f};
constexpr Color kCardText{0.92f, 0.94f, 0.98f, 1.0f};
constexpr Color kCloseMark{0.1f, 0.1f, 0.12f, 1.0f};

// Sizes are laid out for a 540-pixel-wide portrait window and scaled with the screen.
float Scale(const Screen& screen) {
  // The tighter side decides: 1080 by 1920 gives 2, but 1080 by 960 gives 1. The floor of 0.25
  // keeps the card from vanishing in a tiny window.
  return std::max(0.25f, std::min(screen.width() / 540.0f, screen.height() / 960.0f));
}

std::string FormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "Interstitial";
    case AdFormat::Rewarded:
      return "Rewarded";
    case AdFormat::AppOpen:
      return "App open";
    case AdFormat::Banner:
      break;
  }
  return "Banner";
}

std::string Countdown(const SimulatedAdNetwork::ShowingAd& ad) {
  // Rounded up, so 4.2 seconds left reads "5 s" and 0 appears only once the time has run out.
  const int seconds = static_cast<int>(std::ceil(std::max(ad.secondsLeft, 0.0)));
  const std::string left = std::to_string(seconds) + " s";
  return ad.format == AdFormat::Rewarded ? "Reward in " + left : "Ends in " + left;
}

UiDrawText Line(std::string text, Vec2 center, float height, Color color) {
  UiDrawText line;
  line.text = std::move(text);
  line.center = center;
  line.pixelHeight = height;
  line.color = color;
  line.bold = true;
  return line;
}

}  // namespace

AdOverlay::AdOverlay(const Scene& scene)
    : network_(dynamic_cast<SimulatedAdNetwork*>(AdsSdk::Of(scene))), screen_(Screen::Of(scene)) {
  // Without a screen the network is dropped too, which lets Paint dereference screen_ whenever it
  // has found an advert.
  if (!screen_) network_ = nullptr;
}

bool AdOverlay::Showing() const {
  return network_ && network_->Showing().has_value();
}

UiRect AdOverlay::CloseBox() const {
  if (!screen_) return {};
  const float s = Scale(*screen_);
  const float side = 64.0f * s, margin = 16.0f * s;
  const UiRect& safe = screen_->safeArea();
  // The rectangle is a corner and a size, with y growing upward: at scale 1 the corner lies 80
  // pixels in from the safe area's top right, leaving a 16-pixel margin.
  return {safe.max() - Vec2(margin + side), Vec2(side)};
}

void AdOverlay::Paint(UiDrawList& out) const {
  const std::optional<SimulatedAdNetwork::ShowingAd> ad =
      network_ ? network_->Showing() : std::nullopt;
  if (!ad) return;
  const Screen& screen = *screen_;
  const float s = Scale(screen);
  const Vec2 size = screen.size();
  out.Add(UiDrawRect{Vec2(0.0f), size, kBackdrop});
  const Vec2 center = screen.safeArea().center();
  const Vec2 half{std::min(230.0f * s, size.x * 0.45f), 150.0f * s};
  out.Add(UiDrawRect{center - half, center + half, kCard, 18.0f * s});
  out.Add(Line("TEST ADVERTISEMENT", center + Vec2(0.0f, 80.0f * s), 34.0f * s, kLabel));
  out.Add(Line(FormatName(ad->format), center, 30.0f * s, kCardText));
  out.Add(Line(Countdown(*ad), center - Vec2(0.0f, 80.0f * s), 26.0f * s, kCardText));
  const UiRect box = CloseBox();
  out.Add(UiDrawRect{box.min, box.max(), kCloseBox, 12.0f * s});
  out.Add(Line("\u2715", box.center(), box.size.y * 0.6f, kCloseMark));
}

void AdOverlay::PointerDown(Vec2 at) {
  pressingClose_ = Showing() && CloseBox().Contains(at);
}

// Like any button, the close box acts only when the press that began on it ends on it.
bool AdOverlay::PointerUp(Vec2 at) {
  const bool close = pressingClose_ && CloseBox().Contains(at);
  pressingClose_ = false;
  // The advert may have ended by itself between press and release, so it is asked again.
  return close && Showing();
}

}  // namespace unpark
