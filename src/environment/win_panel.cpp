/*
 * Shows the result of a won level on a canvas over the lot and animates it. Show resets what the
 * last win left, lays every part out from the lot's size, then starts the coin effects and fills
 * in the moves and stars. While it is up, LevelEndScreens feeds it the counted coins and finally
 * calls ShowButtons, which also reopens the touch input closed before Show. Two pieces of state
 * tie the delayed work together: a flight number that makes outdated coin effects do nothing, and
 * a flag that keeps coin bounces from overlapping. Parts come from the scene and may be missing,
 * so they are checked for null before use.
 */
#include "environment/win_panel.h"

#include <algorithm>

#include "environment/lot_anchor.h"
#include "input/ui_touch_handler.h"
#include "level/level.h"
#include "platform/effects/particle_system.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tree.h"
#include "ui/move_counter.h"

namespace unpark {
namespace {

// Seconds, counted from ShowButtons and not from the start of the win.
constexpr float kNoThanksDelay = 1.5f;
constexpr float kBounceScale = 1.2f;
// One way of the bounce, so growing and shrinking back take 0.2 s together.
constexpr float kBounceHalf = 0.1f;
// Shorter than kStarGrow, so neighbouring stars overlap: each one starts when the star before it
// is halfway through its 0.4 s.
constexpr float kStarStep = 0.2f;
constexpr float kStarGrow = 0.4f;

// The search resumes behind the inserted text, so a replacement that itself contains the token is
// not expanded again and the loop ends. The token must not be empty, since an empty one matches at
// every position.
void ReplaceAll(std::string& text, std::string_view token, const std::string& with) {
  for (std::size_t at = text.find(token); at != std::string::npos;
       at = text.find(token, at + with.size()))
    text.replace(at, token.size(), with);
}

RectTransform* RectOf(const Component* part) {
  return part ? part->gameObject().GetComponent<RectTransform>() : nullptr;
}

void Place(const Component* part, Vec2 size, Vec2 position) {
  if (RectTransform* rect = RectOf(part)) {
    rect->sizeDelta = size;
    rect->SetAnchoredPosition(position);
  }
}

void SetShown(const Component* part, bool shown) {
  if (part) part->gameObject().SetActive(shown);
}

Vec3 Uniform(float scale) {
  return {scale, scale, scale};
}

// Copies the anchored position as well as the size, and does nothing unless both parts have a
// rect.
void CopySize(const Component* to, const Component* from) {
  if (RectOf(to) && RectOf(from)) {
    RectOf(to)->sizeDelta = RectOf(from)->sizeDelta;
    RectOf(to)->SetAnchoredPosition(RectOf(from)->anchoredPosition());
  }
}

void CopyFont(Text* to, const Text* from) {
  if (to && from) to->fontSize = from->fontSize;
}

}  // namespace

// The 3D button's collider goes with its object's transform, so the object sits where the
// layout puts the button on the canvas (the button is a child of the canvas's object).
void EnvironmentWinPanel::PlaceInWorld(const Component* part) const {
  // CanvasRect is turned into a position relative to the canvas's pivot. With a 600 x 600 canvas
  // pivoted at (0.5, 0.5), a 300 x 120 rect whose min is (150, 120) and whose pivot is (0.5, 0)
  // lands at (150 + 150 - 300, 120 + 0 - 300) = (0, -180). The result depends on the sizes of both
  // canvas and part, so those must be set first.
  RectTransform* rect = RectOf(part);
  if (!rect || !winCanvas) return;
  const auto* own = winCanvas->gameObject().GetComponent<RectTransform>();
  const Vec2 canvasPivot = own ? own->pivot * winCanvas->Size() : Vec2(0.0f);
  const UiRect at = rect->CanvasRect();
  const Vec2 pivot = at.min + at.size * rect->pivot - canvasPivot;
  part->transform().SetLocalPosition({pivot.x, pivot.y, 0.0f});
}

// The canvas's own object comes first and the group's is the fallback; null means there is nothing
// to show or hide, and callers check for it.
GameObject* EnvironmentWinPanel::CanvasObject() const {
  if (winCanvas) return &winCanvas->gameObject();
  return winCanvasGroup ? &winCanvasGroup->gameObject() : nullptr;
}

// Also false when a parent object is inactive. During the fade-out of HideWinCanvas it can still
// be true, because the canvas is switched off only when the fade completes.
bool EnvironmentWinPanel::IsShown() const {
  const GameObject* canvas = CanvasObject();
  return canvas && canvas->activeInHierarchy();
}

void EnvironmentWinPanel::Show(const Level& level) {
  // A flag left set from an earlier win would make BounceCoin return at once for this one.
  isBouncingCoin = false;
  SetShown(getX3Button, false);
  SetShown(getX3ButtonText, false);
  SetShown(noThanksText, false);
  // Stays blank until the first SetCoinsAmount, so no count from the last win shows.
  if (coinsText) coinsText->text = "";
  if (GameObject* canvas = CanvasObject()) canvas->SetActive(true);
  if (winCanvasGroup) {
    scene().tweens().Fade(*winCanvasGroup, 1.0f, kFade).SetEase(Ease::Linear);
  }
  Layout(level.Size());
  // Layout sets the canvas's size in its own units; this sets where it stands over the lot, and
  // leaves it alone without an anchor.
  if (winCanvas) PlaceOverLot(winCanvas->transform(), lotAnchor, level.Size());
  FlyCoins();
  ShowResult();
  if (perfectText) {
    Transform& headline = perfectText->transform();
    headline.SetLocalScale(Uniform(0.0f));
    scene().tweens().Scale(headline, Uniform(1.0f), 1.0f).SetEase(Ease::BackOut);
  }
  if (coinImage) {
    Transform& icon = coinImage->transform();
    icon.SetLocalScale(Uniform(0.0f));
    scene().tweens().Scale(icon, Uniform(1.0f), 1.0f).SetEase(Ease::BackOut).SetDelay(0.3f);
  }
}

void EnvironmentWinPanel::FlyCoins() {
  // Raised before the early return, so each Show outdates the calls still pending. If one Show
  // takes number 4 and HideWinCanvas then makes it 5, the delayed calls that captured 4 find a
  // mismatch and do nothing.
  const int flight = ++coinsFlight_;
  if (!levelEndCoins && !coinSparkle) return;
  scene().tweens().DelayedCall(
      coinsFlightDelay,
      [this, flight] {
        if (flight == coinsFlight_) PlayAtCoin(levelEndCoins);
      },
      false, &gameObject());
  // Runs once the coins' flight time is over. With no sparkle set the icon still bounces, as
  // PlayAtCoin just skips a null effect.
  scene().tweens().DelayedCall(
      coinsFlightDelay + coinsFlightTime,
      [this, flight] {
        if (flight != coinsFlight_) return;
        PlayAtCoin(coinSparkle);
        BounceCoin();
      },
      false, &gameObject());
}

void EnvironmentWinPanel::PlayAtCoin(ParticleSystem* effect) const {
  if (!effect) return;
  // The gather point is worked out when the effect plays, so it follows the layout of that moment.
  effect->transform().SetPosition(CoinGatherPoint());
  // The sparkle sits below the coins' effect but has its own moment.
  effect->Play(false);
}

void EnvironmentWinPanel::Layout(Vec2Int size) {
  if (winCanvasRect) winCanvasRect->sizeDelta = Vec2(size.x * 100, size.y * 100);
  // The shorter side sets the unit, so the parts keep their proportions on an oblong lot. A 6 x 8
  // lot gives a 600 x 800 canvas and U = 60, and the headline's width of 10 U is then exactly the
  // 600 of the short side.
  const float m = static_cast<float>(std::min(size.x, size.y));
  const float U = m * 100.0f / 10.0f;
  Place(perfectText, {10.0f * U, 2.0f * U}, {0.0f, -U});
  // Font sizes are cut to whole numbers: with U = 60 this is 120 / 200 * 126 = 75.6, so 75.
  if (perfectText) perfectText->fontSize = static_cast<int>(2.0f * U / 200.0f * 126.0f);
  Place(coinImage, {1.2f * U, 1.2f * U}, {-U, -4.0f * U});
  Place(coinsText, {3.0f * U, 1.4f * U}, {1.4f * U, -4.0f * U});
  if (coinsText) coinsText->fontSize = static_cast<int>((U * 0.625f) * 1.4f);
  const Vec2 buttonSize{5.0f * U, 2.0f * U};
  Place(getX3Button, buttonSize, {0.0f, 2.0f * U});
  // Must follow Place, which sets the size and anchored position that the world placement is
  // worked out from.
  PlaceInWorld(getX3Button);
  if (buttonCollider) {
    // The box keeps its depth from the scene: a flat box is never hit by a press.
    buttonCollider->SetSize({buttonSize.x, buttonSize.y, buttonCollider->size().z});
    // The box reaches from the object's origin up to the button's height, so it covers the button
    // when the button's pivot is at the middle of its bottom edge.
    buttonCollider->SetCenter(axis::kUp * (buttonSize.y / 2.0f));
  }
  Place(videoImage, {1.6f * U, 1.6f * U}, {-1.3f * U, 0.0f});
  Place(getX3ButtonText, {3.5f * U, 2.5f * U}, {1.3f * U, 0.0f});
  if (getX3ButtonText) getX3ButtonText->fontSize = static_cast<int>((U * 0.32f) * 2.5f);
  if (noThanksText) {
    const float height = 1.1f * U;
    noThanksText->fontSize = static_cast<int>(height / 100.0f * 72.0f);
    // The height above the anchor uses the font size after it was cut to a whole number, so the
    // font must be set first. With U = 60 the font is 47 and the text sits about 32.6 up.
    Place(noThanksText, {10.0f * U, height},
          {0.0f, static_cast<float>(noThanksText->fontSize) * 0.6944444f});
  }
  LayOutResult(U);
}

void EnvironmentWinPanel::LayOutResult(float U) {
  // The scene gives the places and sizes of the result parts as multiples of U, so they scale with
  // the lot like the rest.
  Place(movesText, movesSize * U, movesPlace * U);
  if (movesText) movesText->fontSize = static_cast<int>(movesFont * U);
  // Centres the row on starsPlace: three stars get offsets of -starGap, 0 and +starGap, two get
  // half a gap either way. An empty list makes the unsigned subtraction wrap, but the loop then
  // never uses the value.
  const float middle = static_cast<float>(stars.size() - 1) / 2.0f;
  for (std::size_t i = 0; i < stars.size(); ++i) {
    const float offset = (static_cast<float>(i) - middle) * starGap;
    Place(stars[i], Vec2(starSize * U), Vec2(starsPlace.x + offset, starsPlace.y) * U);
  }
}

void EnvironmentWinPanel::ShowResult() {
  // Each Show calls RecordWin on the counter, so showing the panel is more than drawing and
  // belongs to one win. Without a counter the texts get "-" and every star is unlit.
  MoveCounter* counter = scene().FindObjectOfType<MoveCounter>(true);
  const std::optional<MoveCounter::Win> win =
      counter ? std::optional(counter->RecordWin()) : std::nullopt;
  if (movesText) {
    std::string text = movesFormat;
    ReplaceAll(text, "{moves}", win ? std::to_string(win->moves) : "-");
    ReplaceAll(text, "{best}", win ? std::to_string(win->best.moves) : "-");
    movesText->text = text;
  }
  for (std::size_t i = 0; i < stars.size(); ++i) {
    Image* star = stars[i];
    // A missing star keeps its slot: the others keep their index, and with it their place, their
    // delay and the score that lights them.
    if (!star) continue;
    // With win->stars at 2, indexes 0 and 1 are lit and index 2 is not.
    star->sprite = win && static_cast<int>(i) < win->stars ? starLit : starUnlit;
    Transform& place = star->transform();
    place.SetLocalScale(Uniform(0.0f));
    scene()
        .tweens()
        .Scale(place, Uniform(1.0f), kStarGrow)
        .SetEase(Ease::BackOut)
        .SetDelay(starDelay + kStarStep * static_cast<float>(i));
  }
}

// The amount is the running total, which replaces the text; nothing is added up here.
void EnvironmentWinPanel::SetCoinsAmount(int amount) {
  if (coinsText) coinsText->text = "+" + std::to_string(amount);
}

void EnvironmentWinPanel::BounceCoin() {
  // Coins that land during a bounce are not queued, so a quick run of them gives one bounce at a
  // time instead of competing scales on the icon.
  if (isBouncingCoin || !coinImage) return;
  isBouncingCoin = true;
  TweenManager& tweens = scene().tweens();
  if (coinsText)
    tweens.Scale(coinsText->transform(), Uniform(kBounceScale), kBounceHalf).SetEase(Ease::Linear);
  // The icon's tween drives the whole bounce, and the text just follows it. Capturing the
  // reference binds to the scene's tween manager itself, not to the local name, so the callback
  // stays valid after this method returns.
  tweens.Scale(coinImage->transform(), Uniform(kBounceScale), kBounceHalf)
      .SetEase(Ease::Linear)
      .OnComplete([this, &tweens] {
        if (coinsText)
          tweens.Scale(coinsText->transform(), Uniform(1.0f), kBounceHalf).SetEase(Ease::Linear);
        tweens.Scale(coinImage->transform(), Uniform(1.0f), kBounceHalf)
            .SetEase(Ease::Linear)
            .OnComplete([this] { isBouncingCoin = false; });
      });
}

void EnvironmentWinPanel::ShowButtons() {
  TweenManager& tweens = scene().tweens();
  SetShown(getX3Button, true);
  SetShown(getX3ButtonText, true);
  Image* buttonImage = getX3Button ? getX3Button->gameObject().GetComponent<Image>() : nullptr;
  if (buttonImage) {
    // Alpha goes to 0 before the fade so the button does not start out fully visible. Input opens
    // only when the fade completes, so a half-faded button takes no press.
    buttonImage->SetAlpha(0.0f);
    tweens.Fade(*buttonImage, 1.0f, kFade).SetEase(Ease::Linear).OnComplete([] {
      UITouchHandler::SetEnabled(true);
    });
  } else {
    // Without a button image there is no fade to wait for; input must still open here, or the
    // player would be stuck on the panel.
    UITouchHandler::SetEnabled(true);
  }
  if (getX3ButtonText) {
    getX3ButtonText->SetAlpha(0.0f);
    tweens.Fade(*getX3ButtonText, 1.0f, kFade).SetEase(Ease::Linear);
  }
  if (!noThanksText) return;
  tweens.DelayedCall(
      kNoThanksDelay,
      [this] {
        // The null check above covers this call too. The alpha is cleared before the object is
        // activated, so the text does not flash up.
        noThanksText->SetAlpha(0.0f);
        SetShown(noThanksText, true);
        scene().tweens().Fade(*noThanksText, 1.0f, kFade).SetEase(Ease::Linear);
      },
      false, &gameObject());
}

// Leaves noThanksText as it is, so the other choice stays once the bonus has been granted.
void EnvironmentWinPanel::HideBonusButton() {
  SetShown(getX3Button, false);
  SetShown(getX3ButtonText, false);
}

void EnvironmentWinPanel::HideWinCanvas() {
  isBouncingCoin = false;
  // Cancels the coin effects still pending, even when the canvas turns out to be hidden already.
  ++coinsFlight_;
  GameObject* canvas = CanvasObject();
  if (!canvas || !canvas->activeSelf()) return;
  if (!winCanvasGroup) {
    canvas->SetActive(false);
    return;
  }
  // The object stays active until the fade ends, since switching it off now would hide it at once.
  scene().tweens().Fade(*winCanvasGroup, 0.0f, kFade).SetEase(Ease::Linear).OnComplete([canvas] {
    canvas->SetActive(false);
  });
}

void EnvironmentWinPanel::Init(const EnvironmentWinPanel& other) {
  const GameObject* otherCanvas = other.CanvasObject();
  // Takes the other canvas's own active flag, so a parent that is switched off does not count as
  // hidden.
  if (CanvasObject() && otherCanvas) CanvasObject()->SetActive(otherCanvas->activeSelf());
  if (winCanvasRect && other.winCanvasRect)
    winCanvasRect->sizeDelta = other.winCanvasRect->sizeDelta;
  if (winCanvas && other.winCanvas)
    winCanvas->transform().SetLocalPosition(other.winCanvas->transform().localPosition());
  if (winCanvasGroup && other.winCanvasGroup)
    winCanvasGroup->SetAlpha(other.winCanvasGroup->alpha());
  CopySize(perfectText, other.perfectText);
  CopySize(coinImage, other.coinImage);
  CopySize(coinsText, other.coinsText);
  CopySize(getX3Button, other.getX3Button);
  CopySize(videoImage, other.videoImage);
  CopySize(getX3ButtonText, other.getX3ButtonText);
  CopySize(noThanksText, other.noThanksText);
  CopyFont(perfectText, other.perfectText);
  CopyFont(coinsText, other.coinsText);
  CopyFont(getX3ButtonText, other.getX3ButtonText);
  CopyFont(noThanksText, other.noThanksText);
  CopySize(movesText, other.movesText);
  CopyFont(movesText, other.movesText);
  // The finished text and the star sprites are copied rather than worked out again, so RecordWin
  // is not called a second time. The coin count and the visibility of the single buttons are not
  // taken over.
  if (movesText && other.movesText) movesText->text = other.movesText->text;
  // Stops at the shorter list, so panels with different numbers of stars can be paired.
  for (std::size_t i = 0; i < stars.size() && i < other.stars.size(); ++i) {
    CopySize(stars[i], other.stars[i]);
    if (stars[i] && other.stars[i]) stars[i]->sprite = other.stars[i]->sprite;
  }
  if (buttonCollider && other.buttonCollider) {
    buttonCollider->SetSize(other.buttonCollider->size());
    buttonCollider->SetCenter(other.buttonCollider->center());
  }
}

Vec3 EnvironmentWinPanel::CoinGatherPoint() const {
  // Without a canvas the icon's own position serves, and without an icon the world origin.
  if (!coinImage || !winCanvas) return coinImage ? coinImage->transform().position() : Vec3(0.0f);
  // The icon's middle, where the canvas places it in the world.
  const RectTransform* rect = RectOf(coinImage);
  if (!rect) return coinImage->transform().position();
  const UiRect at = rect->CanvasRect();
  const auto* own = winCanvas->gameObject().GetComponent<RectTransform>();
  const Vec2 pivot = own ? own->pivot * winCanvas->Size() : Vec2(0.0f);
  // Same change of origin as in PlaceInWorld, but for the icon's centre instead of its pivot, so
  // the effects play at its middle whatever its pivot is.
  const Vec2 local = at.center() - pivot;
  return winCanvas->transform().TransformPoint({local.x, local.y, 0.0f});
}

void EnvironmentWinPanel::RemapReferences(const CloneMap& map) {
  map.Remap(winCanvas);
  map.Remap(winCanvasGroup);
  map.Remap(winCanvasRect);
  map.Remap(perfectText);
  map.Remap(coinImage);
  map.Remap(coinsText);
  map.Remap(getX3Button);
  map.Remap(getX3ButtonText);
  map.Remap(videoImage);
  map.Remap(noThanksText);
  map.Remap(buttonCollider);
  map.Remap(levelEndCoins);
  map.Remap(coinSparkle);
  map.Remap(movesText);
  // Taken by reference so that Remap can change the pointer inside the list; a copy would leave
  // the list untouched.
  for (Image*& star : stars) map.Remap(star);
}

// ---- Scene data ----

const ComponentFields& EnvironmentWinPanel::Fields() {
  using P = EnvironmentWinPanel;
  // Built once, on the first call. The names are the keys of the scene data, so renaming a member
  // must not change its string. lotAnchor goes through a setter because it is optional: if the
  // scene gives none it stays empty, and Show leaves the canvas where the scene put it.
  static const ComponentFields fields{
      field::Reference("winCanvas", &P::winCanvas),
      field::Reference("winCanvasGroup", &P::winCanvasGroup),
      field::Reference("winCanvasRect", &P::winCanvasRect),
      field::Reference("perfectText", &P::perfectText),
      field::Reference("coinImage", &P::coinImage),
      field::Reference("coinsText", &P::coinsText),
      field::Reference("getX3Button", &P::getX3Button),
      field::Reference("getX3ButtonText", &P::getX3ButtonText),
      field::Reference("videoImage", &P::videoImage),
      field::Reference("noThanksText", &P::noThanksText),
      field::Reference("buttonCollider", &P::buttonCollider),
      field::Vector<P>("lotAnchor", [](P& panel, const Vec3& at) { panel.lotAnchor = at; }),
      field::Reference("levelEndCoins", &P::levelEndCoins),
      field::Reference("coinSparkle", &P::coinSparkle),
      field::Number("coinsFlightDelay", &P::coinsFlightDelay).NonNegative(),
      field::Number("coinsFlightTime", &P::coinsFlightTime).NonNegative(),
      field::Reference("movesText", &P::movesText),
      field::Text("movesFormat", &P::movesFormat),
      field::Point("movesPlace", &P::movesPlace),
      field::Point("movesSize", &P::movesSize),
      field::Number("movesFont", &P::movesFont).NonNegative(),
      field::ReferenceList("stars", &P::stars),
      field::Point("starsPlace", &P::starsPlace),
      field::Number("starSize", &P::starSize).NonNegative(),
      field::Number("starGap", &P::starGap).NonNegative(),
      field::Text("starLit", &P::starLit),
      field::Text("starUnlit", &P::starUnlit),
      field::Number("starDelay", &P::starDelay).NonNegative(),
  };
  return fields;
}

}  // namespace unpark
