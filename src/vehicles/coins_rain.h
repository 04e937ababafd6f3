#pragma once

// The level-end coin shower: coins from the "coins" pool fall from above onto the four
// road strips around the lot, the strips taking turns. The pool is made from the scene's
// coin prototype when the scene starts.

#include "core/types.h"
#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class GameObject;

class CoinsRain final : public ComponentOf<CoinsRain> {
 public:
  static const ComponentFields& Fields();
  static constexpr const char* COINS_POOL_NAME = "coins";
  enum class Road { Left = 0, Top = 1, Right = 2, Bottom = 3 };

  // Scene data: the coin the pool copies, and how many it holds at first.
  GameObject* coinPrototype = nullptr;
  int poolSize = 20;

  void RainCoins(int amount);
  // A start point above `road` of the current level; any other value gives (0, 0, 0).
  static Vec3 GetRandomRoadPosition(Road road, float altitude, Vec2Int levelSize);
  // Which strip the i-th coin of a shower falls on.
  static Road RoadOf(int index) { return static_cast<Road>(index % 4); }

  void Start() override;
  void RemapReferences(const CloneMap& map) override;
};

}  // namespace unpark
