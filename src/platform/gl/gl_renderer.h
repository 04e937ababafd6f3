#pragma once

// Draws the scene with OpenGL 3.3 core, as the last step of each frame: every enabled
// MeshRenderer on an active object that the main camera's frustum holds (the same
// camera, matrices and culling that input and visibility use), lit by one directional
// light, with soft blob shadows (unless the scene's render settings turn shadows off)
// under the objects of a layer of their own (cars, obstacles) that stand on the ground,
// and then the interface the scene holds (see UiPainter): world-space canvases where the
// camera shows them, then the screen-space ones over everything. The GL context
// must be current when it is made and used.
//
// However many renderers a lot holds, the world goes to the GL in three draws a frame (the
// lit meshes, the parking pieces over them, the shadows) of vertices moved into the world
// on the CPU in one upload; a renderer that has not moved or changed its look since the
// frame before costs a copy of its vertices, not a transform. Only the triangles that face
// the eye are sent (the GL would drop the rest after moving their corners), and a mesh seen
// so far off that its small parts cover a few pixels is sent in its plainer form, when it
// has one (ProceduralMeshes::BuildDistant).
//
// Shader values, read per object (its own values over the shared material's):
//   a material with "_SwappableColor" is a car: the paint colour, plus the "_Albedo"
//   highlight, faded to grey by "_GrayscaleIntensity";
//   the "parking" shader: the "_Albedo" ground with bay lines tiled by "_Tiling" (x
//   repeats of three bays) and blended out by "_BlendCoef" (1 clear, 0 full lines);
//   every other material: its "_Albedo" colour.
// Particle effects are simulated here too, whether or not frames are drawn, so a
// screenshot taken at the end of a script shows the particles alive at that moment.

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "core/types.h"
#include "platform/gl/particle_field.h"
#include "platform/gl/png_file.h"
#include "platform/gl/ui_draw_list.h"
#include "platform/gl/ui_painter.h"
#include "platform/scene/scene_system.h"

namespace unpark {

class Camera;
class MeshRenderer;

struct GlRendererConfig {
  std::filesystem::path font;
  std::filesystem::path boldFont;
  // Close to lit asphalt, so the seams between the ground pieces do not show.
  Color clearColor{0.21f, 0.22f, 0.24f, 1.0f};
};

struct GlDrawStats {
  int drawn = 0;   // renderers drawn
  int culled = 0;  // renderers outside the view
  int shadows = 0;
  int uiItems = 0;
  int uiDrawCalls = 0;
  int linesMade = 0;  // lines of text made (rather than found made) this frame
  int particles = 0;
  int drawCalls = 0;  // every draw the GL was asked for, world and interface
};

class GlRenderer final : public SceneSystem {
 public:
  // Null with a reason when the shaders do not build on this driver.
  static std::unique_ptr<GlRenderer> Create(const GlRendererConfig& config, std::string& error);
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // The drawable size in pixels; the camera's pixel size should match it.
  void SetViewport(Vec2Int size) { viewport_ = size; }
  Vec2Int viewport() const { return viewport_; }
  // Off, the draw step does nothing: a scripted run that only wants its last frame.
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  // How the interface's sprites look, by their names.
  void SetSpriteLooks(UiPainter::Looks looks) { interface_.SetLooks(std::move(looks)); }
  // Drawn over the whole interface, last.
  void SetTopLayer(UiPainter::TopLayer paint) { interface_.SetTopLayer(std::move(paint)); }
  // How the particle effects look, by the names of their objects.
  void SetParticleLooks(std::map<std::string, ParticleLook, std::less<>> looks) {
    particles_.SetLooks(std::move(looks));
  }

  void Draw(Scene& scene) override;
  // The frame just drawn, before it is presented.
  Pixels ReadPixels() const;
  // Waits until the GL has drawn everything submitted (for measuring the GPU side).
  void Finish() const;

  const GlDrawStats& lastStats() const { return stats_; }
  // Mesh names no code makes; they are drawn as boxes filling the renderer's bounds.
  const std::set<std::string>& unknownMeshes() const { return unknown_; }

 private:
  struct Impl;
  struct GpuMesh;
  explicit GlRenderer(std::unique_ptr<Impl> impl);
  const GpuMesh& MeshNamed(const std::string& name);
  // The world in three draws: the lit meshes, the parking pieces over them, the shadows.
  void DrawWorld(Scene& scene, const Camera& camera);
  void AddRenderer(const MeshRenderer& renderer);
  void AddShadow(const MeshRenderer& renderer);
  // The frame's world into the GL, in one upload.
  void StreamWorld();
  void DrawTriangles(std::size_t first, std::size_t count);
  // The particles as discs (or faces) facing the camera, under the interface.
  void ProjectParticles(const Camera& camera);
  // The whole list in one draw; `in_world` items are depth-tested against the world just drawn.
  void DrawOverlay(UiDrawList& list, const Camera* camera, bool in_world);
  void AddItem(const UiItem& item, const glm::mat4& screen, const glm::mat4& world, bool in_world);
  // The particles' discs, all in one draw.
  void DrawDots();

  std::unique_ptr<Impl> impl_;
  std::map<std::string, std::unique_ptr<GpuMesh>, std::less<>> meshes_;
  std::set<std::string> unknown_;
  UiPainter interface_;
  UiDrawList overlay_;
  ParticleField particles_;
  UiDrawList effects_;
  // The interface's quads of one pass, as the overlay shader reads them.
  std::vector<float> quads_;
  // Six corners a disc: screen x, y and depth, the spot within the disc (-1..1), colour.
  std::vector<float> dots_;
  Vec2Int viewport_{1, 1};
  bool enabled_ = true;
  GlDrawStats stats_;
};

}  // namespace unpark
