/*
 * Fills the coin pool in Start and, on RainCoins, takes coins from it one by one and launches each
 * through Coin::Init. Each coin gets a random start above its strip, a random downward speed and a
 * random rotation. The strips are laid out from the current level's size, so a shower needs a
 * level as well as the pools.
 */
#include "vehicles/coins_rain.h"

#include "environment/camera_controller.h"
#include "level/level.h"
#include "level/level_controller.h"
#include "level/level_pool_handler.h"
#include "platform/pool/object_pool_manager.h"
#include "platform/random/random.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "vehicles/coin.h"

namespace unpark {

void CoinsRain::Start() {
  ObjectPoolManager* pools = LevelPoolHandler::PoolManagerOf(scene());
  // Kept under the shower, out of the way until they fall.
  if (pools && coinPrototype) {
    pools->CreatePool(COINS_POOL_NAME, *coinPrototype, poolSize, &gameObject());
  }
}

void CoinsRain::RemapReferences(const CloneMap& map) {
  map.Remap(coinPrototype);
}

Vec3 CoinsRain::GetRandomRoadPosition(Road road, float altitude, Vec2Int levelSize) {
  const auto W = static_cast<float>(levelSize.x);
  const auto H = static_cast<float>(levelSize.y);
  // Up to 20 units of extra height spread the coins out, so they don't land all at once.
  const float y = altitude + 20.0f * Random::value();
  switch (road) {
    case Road::Left:
      // Each strip is 5 units wide, 3 outside the lot's edge and 2 inside. On a lot 6 wide and 8
      // deep, Left spans x from -3 to 2 and Top spans z from 6 to 11.
      return {Random::Range(-3.0f, 2.0f), y, Random::Range(-3.0f, H + 3.0f)};
    case Road::Top:
      return {Random::Range(-3.0f, W + 3.0f), y, Random::Range(H - 2.0f, H + 3.0f)};
    case Road::Right:
      return {Random::Range(W - 2.0f, W + 3.0f), y, Random::Range(-3.0f, H + 3.0f)};
    case Road::Bottom:
      return {Random::Range(-3.0f, W + 3.0f), y, Random::Range(-3.0f, 2.0f)};
  }
  return Vec3(0.0f);
}

void CoinsRain::RainCoins(int amount) {
  ObjectPoolManager* pools = LevelPoolHandler::PoolManagerOf(scene());
  const Level* level = LevelController::CurrentLevel();
  if (!pools || !level) return;
  // With the camera at height 30 this is 20, so coins start between 20 and 40.
  const float altitude = CameraController::Position().y - 10.0f;
  for (int i = 0; i < amount; ++i) {
    GameObject* object = pools->Get(COINS_POOL_NAME);
    Coin* coin = object ? object->GetComponent<Coin>() : nullptr;
    // Getting no coin ends the shower early; those already launched keep falling.
    if (!coin) return;
    const float speed = 20.0f + 20.0f * Random::value();
    const Vec3 start = GetRandomRoadPosition(RoadOf(i), altitude, level->Size());
    // A quaternion must have unit length to be a rotation, and four random numbers rarely do.
    const Quaternion rotation = glm::normalize(
        Quaternion(Random::value(), Random::value(), Random::value(), Random::value()));
    coin->Init({0.0f, -speed, 0.0f}, start, rotation);
  }
}

// ---- Scene data ----

const ComponentFields& CoinsRain::Fields() {
  static const ComponentFields fields{
      field::Reference("coinPrototype", &CoinsRain::coinPrototype),
      // Every coin of the pool is made at the start; far more than a screen shows would
      // take the memory of the whole game.
      field::Int("poolSize", &CoinsRain::poolSize).Within(0, 1000),
  };
  return fields;
}

}  // namespace unpark
