#include "platform/gl/procedural_meshes.h"
#include "platform/render/mesh_catalogue.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace unpark {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// One renderer as the assets describe it. The path in `where` serves the failure messages, so a
// bad mesh can be traced to its file and object.
struct AssetRenderer {
  std::string where;
  std::string mesh;
  Vec3 center{0.0f};
  Vec3 size{1.0f};
};

// A missing key arrives as a null value, which is not an array and so yields the fallback. An
// array is taken to hold at least three numbers; its length is not checked.
Vec3 ReadVec3(const Json& value, Vec3 fallback) {
  return value.is_array()
             ? Vec3(value[0].get<float>(), value[1].get<float>(), value[2].get<float>())
             : fallback;
}

// Goes depth first, extending the path at each level, as in "file.json/Car/Body". A renderer that
// names no mesh counts as a box.
void Collect(const Json& object, const std::string& where, std::vector<AssetRenderer>& found) {
  const std::string here = where + "/" + object.value("name", "?");
  for (const Json& component : object.value("components", Json::array())) {
    if (component.value("type", "") != "MeshRenderer") continue;
    found.push_back({here, component.value("mesh", "box"),
                     ReadVec3(component.value("boundsCenter", Json()), Vec3(0.0f)),
                     ReadVec3(component.value("boundsSize", Json()), Vec3(1.0f))});
  }
  for (const Json& child : object.value("children", Json::array())) Collect(child, here, found);
}

// Every MeshRenderer of the shipped templates and scene.
std::vector<AssetRenderer> ShippedRenderers() {
  std::vector<AssetRenderer> found;
  for (const auto& entry : fs::recursive_directory_iterator(UNPARK_DEFAULT_ASSETS)) {
    if (entry.path().extension() != ".json") continue;
    // The last argument turns exceptions off: text that does not parse comes back as a discarded
    // value and the file is skipped.
    const Json file = Json::parse(std::ifstream(entry.path()), nullptr, false);
    if (file.is_discarded()) continue;
    const std::string name = entry.path().filename().string();
    // A scene lists its root objects, while a template is itself the root object. JSON that has
    // neither key is passed over.
    if (file.contains("objects")) {
      for (const Json& object : file["objects"]) Collect(object, name, found);
    } else if (file.contains("name")) {
      Collect(file, name, found);
    }
  }
  return found;
}

TEST(ProceduralMeshes, EveryShippedMeshIsMadeAndLiesInsideItsRenderersBounds) {
  const std::vector<AssetRenderer> renderers = ShippedRenderers();
  // If the search found nothing, the loop below would pass without checking a single mesh.
  ASSERT_GT(renderers.size(), 30u);
  // Culling uses the bounds, so a mesh that sticks out of them would pop in and out.
  constexpr float kSlack = 0.12f;
  for (const AssetRenderer& renderer : renderers) {
    const std::optional<MeshData> mesh = ProceduralMeshes::Build(renderer.mesh);
    // This has to stop the test, because the lines below dereference the optional.
    ASSERT_TRUE(mesh) << renderer.where << ": no mesh \"" << renderer.mesh << "\"";
    ASSERT_FALSE(mesh->indices.empty()) << renderer.mesh;
    if (renderer.mesh == "box") continue;  // drawn stretched to fill its bounds
    // Bounds are a centre and a full size, so half goes each way. With the defaults, 0 and 1, a
    // mesh may reach from -0.62 to 0.62 on each axis.
    const Vec3 low = renderer.center - renderer.size * 0.5f - kSlack;
    const Vec3 high = renderer.center + renderer.size * 0.5f + kSlack;
    EXPECT_TRUE(glm::all(glm::greaterThanEqual(mesh->BoundsMin(), low)) &&
                glm::all(glm::lessThanEqual(mesh->BoundsMax(), high)))
        << renderer.where << " \"" << renderer.mesh << "\": mesh from (" << mesh->BoundsMin().x
        << ", " << mesh->BoundsMin().y << ", " << mesh->BoundsMin().z << ") to ("
        << mesh->BoundsMax().x << ", " << mesh->BoundsMax().y << ", " << mesh->BoundsMax().z << ")";
  }
}

TEST(ProceduralMeshes, CarsComeInAnyLengthFromOneToNineCells) {
  for (const char* name : {"car_1_body", "car_4_windows", "car_9_body"})
    EXPECT_TRUE(ProceduralMeshes::Build(name)) << name;
  // Just outside the range on both sides, then a missing number, a stray character after the
  // digit, an unknown part and names of another form.
  for (const char* name :
       {"car_0_body", "car_10_body", "car__body", "car_2x_body", "car_2_wheels", "lorry", ""})
    EXPECT_FALSE(ProceduralMeshes::Build(name)) << name;
  const MeshData two = *ProceduralMeshes::Build("car_2_body");
  const MeshData three = *ProceduralMeshes::Build("car_3_body");
  // Comparing two lengths cancels whatever the ends add, leaving one unit for one more cell.
  EXPECT_NEAR((three.BoundsMax() - three.BoundsMin()).z - (two.BoundsMax() - two.BoundsMin()).z,
              1.0f, 1e-4f);
}

TEST(ProceduralMeshes, FacesPointAwayFromTheShapeTheyClose) {
  // Lighting reads the normals: an inside-out face would be lit from behind.
  MeshBuilder builder;
  builder.Box({1, 2, 3}, {2, 1, 4}, Painted()).CylinderX({1, 2, 3}, 0.5f, 0.3f, Painted());
  builder.Frustum({1, 2, 3}, 0.5f, 0.2f, 1.0f, Painted())
      .Frustum({1, 2, 3}, 0.5f, 0.0f, 1.0f, Painted());
  const MeshData mesh = builder.Take();
  const Vec3 inside{1.0f, 2.3f, 3.0f};
  for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
    const MeshVertex& a = mesh.vertices[mesh.indices[i]];
    const Vec3 middle = (a.position + mesh.vertices[mesh.indices[i + 1]].position +
                         mesh.vertices[mesh.indices[i + 2]].position) /
                        3.0f;
    EXPECT_NEAR(glm::length(a.normal), 1.0f, 1e-4f);
    EXPECT_GT(glm::dot(a.normal, middle - inside), -1e-4f) << "triangle " << i / 3;
  }
}

// The loader lets a renderer name exactly the catalogue's meshes, so each one must be
// made, and a name beside them must not be (it would be drawn, yet refused at load).
TEST(ProceduralMeshes, MakesEveryMeshOfTheCatalogueAndNoOther) {
  for (const std::string& name : MeshCatalogue::Names().names()) {
    const std::optional<MeshData> mesh = ProceduralMeshes::Build(name);
    ASSERT_TRUE(mesh) << name;
    EXPECT_FALSE(mesh->indices.empty()) << name;
  }
  for (const char* name : {"car_02_body", "car_2_body_", "city_", "_top", "city_middle", "boxes"})
    EXPECT_FALSE(ProceduralMeshes::Build(name)) << name;
}

// Far off, a car's body is drawn in its plainer form: it must cover the same place (the
// bounds cull it, and the eye sees its outline), and be worth switching to.
TEST(ProceduralMeshes, ACarBodySeenFromAfarKeepsItsPlaceInFewerCorners) {
  for (const std::string& name : MeshCatalogue::Names().names()) {
    const std::optional<MeshData> distant = ProceduralMeshes::BuildDistant(name);
    const auto car = MeshCatalogue::Car(name);
    ASSERT_EQ(distant.has_value(), car && car->part == 0) << name;
    if (!distant) continue;
    const MeshData near = *ProceduralMeshes::Build(name);
    EXPECT_LT(distant->vertices.size(), near.vertices.size()) << name;
    EXPECT_LT(glm::length(distant->BoundsMin() - near.BoundsMin()), 0.03f) << name;
    EXPECT_LT(glm::length(distant->BoundsMax() - near.BoundsMax()), 0.03f) << name;
  }
}

}  // namespace
}  // namespace unpark
