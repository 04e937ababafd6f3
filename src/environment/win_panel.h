#pragma once

// The win panel, a canvas laid over the field in the world when a level is won: the
// headline, the coin icon the level-end coins gather at, the coin counter, the coin-bonus
// button (a 3D button the field's touch handler presses through its collider) with its
// label and video icon, and the no-thanks text.
//
// Every size comes from the level: 100 canvas units per grid cell, and a unit U of a tenth
// of the shorter side (10 × its cells). Font sizes are single-precision products of the
// factors as written, truncated, so a 6-cell side gives the bonus label 47, not 48.
//
// Under the headline the panel says how the level was won: the moves against the best
// (`movesFormat`, with "{moves}" and "{best}" in it) and one to three stars, lit or
// left dim. Their places and sizes are scene data in units of U.

#include <optional>
#include <string>
#include <vector>

#include "core/types.h"
#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class BoxCollider;
class Button;
class Canvas;
class CanvasGroup;
class Image;
class ParticleSystem;
class RectTransform;
class Text;
struct Level;

class EnvironmentWinPanel final : public ComponentOf<EnvironmentWinPanel> {
 public:
  static const ComponentFields& Fields();
  static constexpr float kFade = 0.5f;

  // Scene data; any part may be missing.
  Canvas* winCanvas = nullptr;
  CanvasGroup* winCanvasGroup = nullptr;
  RectTransform* winCanvasRect = nullptr;
  Text* perfectText = nullptr;
  Image* coinImage = nullptr;
  Text* coinsText = nullptr;
  Button* getX3Button = nullptr;
  Text* getX3ButtonText = nullptr;
  Image* videoImage = nullptr;
  Text* noThanksText = nullptr;
  BoxCollider* buttonCollider = nullptr;
  // The canvas's place over the lot (see lot_anchor.h); none keeps the scene's.
  std::optional<Vec3> lotAnchor;
  // The level-end coins: `levelEndCoins` plays at the coin icon `coinsFlightDelay` s after
  // the panel opens and its coins fly in from the lot; `coinSparkle` flashes there as they
  // arrive, `coinsFlightTime` s later, and the icon bounces.
  ParticleSystem* levelEndCoins = nullptr;
  ParticleSystem* coinSparkle = nullptr;
  float coinsFlightDelay = 0.6f;
  float coinsFlightTime = 1.1f;

  // The moves and the stars of the win, each may be left out.
  Text* movesText = nullptr;
  std::string movesFormat = "MOVES {moves} \u00b7 BEST {best}";
  Vec2 movesPlace{0.0f, -2.75f};  // in U
  Vec2 movesSize{10.0f, 0.9f};    // in U
  float movesFont = 0.6f;         // font size per U
  std::vector<Image*> stars;
  Vec2 starsPlace{0.0f, 4.0f};   // the middle star, in U
  float starSize = 1.4f;         // in U
  float starGap = 1.6f;          // from one star's middle to the next, in U
  std::string starLit = "star";  // the sprites of a star earned and one not
  std::string starUnlit = "star_unlit";
  float starDelay = 0.5f;  // after the panel opens; each next star 0.2 s later

  bool isBouncingCoin = false;

  // Lays the panel out for `level` and brings it in; the buttons wait for the coins.
  void Show(const Level& level);
  void SetCoinsAmount(int amount);
  // The counter and the icon bounce once; calls during a bounce are ignored.
  void BounceCoin();
  // The coin-bonus button fades in and opens input; the no-thanks text follows.
  void ShowButtons();
  // Once the coin bonus is granted its button goes: one bonus per win.
  void HideBonusButton();
  void HideWinCanvas();
  // Takes over another panel's state.
  void Init(const EnvironmentWinPanel& other);
  // Where the level-end coins gather: the coin icon's place in the world.
  Vec3 CoinGatherPoint() const;
  // Whether the panel is up over the field.
  bool IsShown() const;

  void RemapReferences(const CloneMap& map) override;

 private:
  void Layout(Vec2Int size);
  void LayOutResult(float U);
  // The moves, the best and the stars of the win just counted.
  void ShowResult();
  void FlyCoins();
  void PlayAtCoin(ParticleSystem* effect) const;
  void PlaceInWorld(const Component* part) const;
  GameObject* CanvasObject() const;

  int coinsFlight_ = 0;  // a newer showing or a hide cancels the coins still to come
};

}  // namespace unpark
