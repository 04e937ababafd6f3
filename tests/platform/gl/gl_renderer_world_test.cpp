// The world drawn in a real GL context (SDL's offscreen driver): renderers of one mesh share
// one draw however many there are, and each still shows at its own place in its own paint.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl/gl_renderer.h"
#include "platform/gl/gl_renderer_fixture.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace unpark {
namespace {

constexpr Vec2Int kSize{240, 240};

using GlRendererWorldTest = GlRendererFixture<kSize.x, kSize.y>;

struct Lot {
  Scene scene;
  Camera* camera = nullptr;
  std::vector<std::pair<Vec3, Color>> cars;  // where each stands, its paint
};

// `count` painted boxes in rows of ten under a camera looking straight down, on a layer of
// their own so each casts a shadow, and a grey kerb of another mesh among them.
void Build(Lot& lot, int count) {
  GameObject& eye = lot.scene.CreateObject("Main Camera");
  eye.SetTag("MainCamera");
  eye.transform().SetPosition({0.0f, 24.0f, 0.0f});
  eye.transform().SetEulerAngles({90.0f, 0.0f, 0.0f});
  lot.camera = &eye.AddComponent<Camera>();
  lot.camera->fieldOfView = 40.0f;
  lot.camera->SetPixelSize(kSize.x, kSize.y);
  auto paint = std::make_shared<Material>("car_paint");
  paint->SetColor("_SwappableColor", Color::White());
  for (int i = 0; i < count; ++i) {
    GameObject& car = lot.scene.CreateObject("Car" + std::to_string(i));
    car.SetLayer(1);
    const Vec3 at{static_cast<float>(i % 10) - 4.5f, 0.0f, static_cast<float>(i / 10) - 4.5f};
    car.transform().SetPosition(at);
    MeshRenderer& renderer = car.AddComponent<MeshRenderer>();
    renderer.sharedMaterial = paint;
    renderer.boundsCenter = {0.0f, 0.4f, 0.0f};
    renderer.boundsSize = {0.5f, 0.8f, 0.5f};
    // Every car its own paint, from the object's own values.
    const Color own{0.2f + 0.6f * static_cast<float>(i % 10) / 9.0f, 0.15f,
                    0.2f + 0.6f * static_cast<float>(i / 10) / 9.0f, 1.0f};
    MaterialPropertyBlock block;
    block.SetColor("_SwappableColor", own);
    renderer.SetPropertyBlock(block);
    lot.cars.emplace_back(at + Vec3(0.0f, 0.8f, 0.0f), own);
  }
  GameObject& kerb = lot.scene.CreateObject("Kerb");
  kerb.transform().SetPosition({0.0f, 0.0f, -6.0f});
  MeshRenderer& renderer = kerb.AddComponent<MeshRenderer>();
  renderer.mesh = "kerb";
  lot.scene.Start();
}

TEST_F(GlRendererWorldTest, AHundredCarsTakeTheDrawsOfOneEachInItsOwnPaint) {
  std::vector<int> draws;
  for (const int count : {1, 100}) {
    Lot lot;
    Build(lot, count);
    renderer_->Draw(lot.scene);
    const GlDrawStats stats = renderer_->lastStats();
    EXPECT_EQ(stats.drawn, count + 1);
    EXPECT_EQ(stats.shadows, count);
    draws.push_back(stats.drawCalls);
    const Pixels image = renderer_->ReadPixels();
    for (const auto& [top, paint] : lot.cars) {
      const Vec3 at = lot.camera->WorldToScreenPoint(top);
      const Color seen = image.At(static_cast<int>(at.x), static_cast<int>(at.y));
      // A roof facing up is lit a little over its paint.
      const float lit = seen.r / paint.r;
      EXPECT_NEAR(lit, 1.02f, 0.06f) << count << " cars, the one at " << top.x << ", " << top.z;
      EXPECT_NEAR(seen.b, paint.b * lit, 0.03f) << count << " cars, at " << top.x << ", " << top.z;
    }
  }
  EXPECT_EQ(draws[0], draws[1]);
  EXPECT_LE(draws[1], 3) << "the cars, the kerb and the shadows";
}

}  // namespace
}  // namespace unpark
