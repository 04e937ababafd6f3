// Paint: no two touching cars share a colour, on every shipped level, on generated lots
// and in the game itself, and a level is painted the same way every time.

#include "level/car_paint.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "game/script_flow_fixture.h"
#include "level/level.h"
#include "level/level_database.h"
#include "level/level_objects_spawner.h"
#include "levels/level_set.h"
#include "solver/level_generator.h"
#include "vehicles/movable_controller.h"

namespace unpark {
namespace {

std::vector<CellRect> Footprints(const Level& level) {
  std::vector<CellRect> rects;
  for (int i = 0; i < level.MovableObjectsCount(); ++i) {
    const MovableObjectData car = level.GetMovableObject(i);
    const Vec2Int size = car.MovableObject() ? car.MovableObject()->Size() : Vec2Int{1, 1};
    rects.push_back(FootprintRect(size, car.Position(), car.Angle()));
  }
  return rects;
}

// The first pair of touching cars painted alike, or empty.
std::string Clash(const std::vector<CellRect>& cars, const std::vector<int>& paint) {
  for (std::size_t a = 0; a < cars.size(); ++a)
    for (std::size_t b = a + 1; b < cars.size(); ++b)
      if (CarPaint::Touch(cars[a], cars[b]) && paint[a] == paint[b])
        return "cars " + std::to_string(a) + " and " + std::to_string(b) + " share colour " +
               std::to_string(paint[a]);
  return {};
}

void ExpectApart(const std::vector<CellRect>& cars, int colours, const std::string& what) {
  const std::vector<int> paint = CarPaint::Choose(cars, colours, CarPaint::KeyOf(cars));
  ASSERT_EQ(paint.size(), cars.size()) << what;
  for (int p : paint) ASSERT_TRUE(p >= 0 && p < colours) << what;
  EXPECT_EQ(Clash(cars, paint), "") << what;
  EXPECT_EQ(CarPaint::Choose(cars, colours, CarPaint::KeyOf(cars)), paint) << what;
}

TEST(CarPaintTest, TouchingIsSharingACellEdge) {
  const CellRect one{2, 2, 2, 3};  // a car of two cells, upright
  const struct {
    CellRect other;
    bool touches;
  } cases[] = {
      {{3, 3, 4, 3}, true},   // beside its lower cell
      {{2, 4, 2, 4}, true},   // below it
      {{3, 4, 3, 4}, false},  // corner to corner
      {{4, 2, 4, 3}, false},  // a column between
      {{1, 0, 1, 1}, false},  // beside, a row above its top
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CarPaint::Touch(one, c.other), c.touches) << c.other.minX << "," << c.other.minY;
    EXPECT_EQ(CarPaint::Touch(c.other, one), c.touches);
  }
}

TEST(CarPaintTest, NoShippedOrGeneratedLotPaintsTouchingCarsAlike) {
  const LevelSet set = LevelSet::Load(UNPARK_DEFAULT_ASSETS);
  ASSERT_NE(set.Database(), nullptr);
  const int colours = set.load.assets->gameConfigurations.ColorsCount();
  ASSERT_GE(colours, 4);
  for (int i = 0; i < set.Database()->LevelsCount(); ++i)
    ExpectApart(Footprints(*set.Database()->GetLevel(i)), colours, "level " + std::to_string(i));

  for (unsigned seed = 1; seed <= 4; ++seed) {
    GenerateOptions options;
    options.size = {7, 9};
    options.cars = 14;
    options.seed = seed;
    options.steps = 20;
    const GeneratedLevel made = GenerateLevel(*set.Database(), set.templates, options);
    ExpectApart(Footprints(made.best), colours, "generated lot " + std::to_string(seed));
  }
}

// Lots packed as full as they go, of cars from one to three cells, up to 15 x 15; also
// with only four colours, which any such lot can be painted with.
TEST(CarPaintTest, PackedLotsArePaintedApart) {
  std::mt19937 random(5);
  for (int lot = 0; lot < 60; ++lot) {
    const int width = 4 + static_cast<int>(random() % 12),
              height = 4 + static_cast<int>(random() % 12);
    std::vector<std::vector<bool>> taken(width, std::vector<bool>(height, false));
    std::vector<CellRect> cars;
    for (int x = 0; x < width; ++x)
      for (int y = 0; y < height; ++y) {
        if (taken[x][y]) continue;
        const int length = 1 + static_cast<int>(random() % 3);
        const bool across = random() % 2 == 0;
        CellRect car{x, y, x, y};
        for (int k = 1; k < length; ++k) {
          const int nx = across ? x + k : x, ny = across ? y : y + k;
          if (nx >= width || ny >= height || taken[nx][ny]) break;
          car.maxX = nx, car.maxY = ny;
        }
        for (auto cx = car.minX; cx <= car.maxX; ++cx)
          for (auto cy = car.minY; cy <= car.maxY; ++cy) taken[cx][cy] = true;
        cars.push_back(car);
      }
    ExpectApart(cars, 6, "packed lot " + std::to_string(lot));
    ExpectApart(cars, 4, "packed lot " + std::to_string(lot) + " in four colours");
  }
}

TEST(CarPaintTest, TooFewColoursStillPaintEveryCar) {
  const std::vector<CellRect> row{{0, 0, 0, 0}, {1, 0, 1, 0}, {2, 0, 2, 0}};
  EXPECT_EQ(CarPaint::Choose(row, 1, 7), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(CarPaint::Choose(row, 0, 7), (std::vector<int>{0, 0, 0}));
  const std::vector<int> two = CarPaint::Choose(row, 2, 7);
  EXPECT_EQ(Clash(row, two), "");
  EXPECT_TRUE(CarPaint::Choose({}, 6, 7).empty());
}

// In play: the cars of a level stand in the colours chosen for them, whatever the random
// source drew.
class CarPaintInPlayTest : public ScriptFlowTest {};

TEST_F(CarPaintInPlayTest, TheSpawnedCarsWearTheChosenPaint) {
  BuildGame();
  Run("wait 2\npress play\nwait 2\nautoplay\nwait 10\npress next\nwait 3\n");
  const auto& tuning = game().assets().gameConfigurations;
  std::vector<CellRect> cars;
  std::vector<Color> worn;
  for (int i = 0; i < LevelObjectsSpawner::MovablesCount(); ++i) {
    const MovableController* car = LevelObjectsSpawner::GetCar(i);
    const MovableObjectData& data = car->Data();
    cars.push_back(FootprintRect(data.MovableObject()->Size(), data.Position(), data.Angle()));
    worn.push_back(car->BodyColor());
  }
  ASSERT_GE(cars.size(), 2u);
  const std::vector<int> paint =
      CarPaint::Choose(cars, tuning.ColorsCount(), CarPaint::KeyOf(cars));
  for (std::size_t i = 0; i < cars.size(); ++i)
    EXPECT_EQ(worn[i], tuning.GetMovableBodyColor(paint[i])) << "car " << i;
}

}  // namespace
}  // namespace unpark
