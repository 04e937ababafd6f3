#include "platform/gl/gl_renderer.h"

#include "platform/gl/gl_api.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <unordered_map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/gl/gl_shader_program.h"
#include "platform/gl/gl_text_cache.h"
#include "platform/gl/procedural_meshes.h"
#include "platform/gl/text_measure.h"
#include "platform/gl/ui_painter.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_catalogue.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/event_system.h"

namespace unpark {
namespace {

// The world comes in a few large draws of vertices already moved into the world on the
// CPU. Each vertex carries its renderer's look: the base colour, the highlight with the
// grey fade in a, the mode and the lines' blend (in bytes, 0..255), and the bays' tiling.
constexpr const char* kWorldVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aBase;
layout(location = 5) in vec4 aHighlight;
layout(location = 6) in vec4 aLook;
layout(location = 7) in float aTiling;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vColor;
out vec2 vUv;
flat out vec3 vLook;
// Modes: 0 plain lit, 1 car, 2 parking pattern, 3 blob shadow. The colour is worked out
// here, once a corner: every value it needs is the same across a face, and each value
// passed on to the pixels costs the rasteriser's set-up of every triangle.
void main() {
  vec3 base = mix(aColor.rgb, aBase.rgb, aColor.a);
  if (int(aLook.x + 0.5) == 1) {
    base += aHighlight.rgb;
    float gray = dot(base, vec3(0.299, 0.587, 0.114));
    base = mix(base, vec3(gray), clamp(aHighlight.w, 0.0, 1.0));
  }
  vNormal = aNormal;
  vColor = base;
  vUv = aUv;
  vLook = vec3(aLook.x, aLook.y, aTiling);
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

constexpr const char* kWorldFragment = R"(precision highp float;
in vec3 vNormal;
in vec3 vColor;
in vec2 vUv;
flat in vec3 vLook;
uniform vec3 uToLight;
out vec4 outColor;

float BayLines(vec2 uv, float tiling) {
  float bays = max(tiling, 1.0) * 3.0;
  float f = fract(uv.x * bays);
  float across = step(min(f, 1.0 - f), 0.035) * step(0.12, uv.y) * step(uv.y, 0.88);
  float ends = step(abs(uv.y - 0.88), 0.008) + step(abs(uv.y - 0.12), 0.008);
  return clamp(across + ends, 0.0, 1.0);
}

void main() {
  int mode = int(vLook.x + 0.5);
  if (mode == 3) {
    vec2 q = abs(vUv * 2.0 - 1.0);
    float d = length(max(q - vec2(0.5), vec2(0.0))) / 0.5;
    outColor = vec4(0.0, 0.0, 0.0, 0.45 * (1.0 - smoothstep(0.0, 1.0, d)));
    return;
  }
  vec3 base = vColor;
  if (mode == 2) {
    float lines = BayLines(vUv, vLook.z) * (1.0 - clamp(vLook.y / 255.0, 0.0, 1.0));
    base = mix(base, vec3(0.93, 0.93, 0.88), lines);
  }
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, uToLight), 0.0);
  float sky = 0.5 + 0.5 * n.y;
  outColor = vec4(base * (0.34 + 0.24 * sky + 0.52 * diffuse), 1.0);
}
)";

// The interface's quads, many to a draw. Each corner carries its place already through
// its transform, where it lies on its quad (0..1 from the bottom-left), where the letters
// are read from (text only), its colour, and the quad's shape: its size in its own units,
// its corner radius and 1 for letters.
constexpr const char* kOverlayVertex = R"(layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aTexel;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aShape;
out vec2 vUv;
out vec2 vTexel;
flat out vec4 vColor;
flat out vec4 vShape;
void main() {
  vUv = aUv;
  vTexel = aTexel;
  vColor = aColor;
  vShape = aShape;
  gl_Position = aPosition;
}
)";

constexpr const char* kOverlayFragment = R"(precision highp float;
in vec2 vUv;
in vec2 vTexel;
flat in vec4 vColor;
flat in vec4 vShape;
uniform sampler2D uTexture;
out vec4 outColor;
void main() {
  if (vShape.w > 0.5) {
    outColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vTexel).r);
    return;
  }
  vec2 size = vShape.xy;
  float radius = vShape.z;
  vec2 p = (vUv - 0.5) * size;
  vec2 q = abs(p) - (size * 0.5 - vec2(radius));
  float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - radius;
  // One pixel of soft edge, whatever units the rectangle is measured in.
  float pixel = max(fwidth(d), 1e-4);
  outColor = vec4(vColor.rgb, vColor.a * clamp(0.5 - d / pixel, 0.0, 1.0));
}
)";

// Particles' discs, many to a draw: each corner carries its screen place and depth, where
// it lies on its disc, and the disc's colour.
constexpr const char* kDotsVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aSpot;
layout(location = 2) in vec4 aColor;
uniform mat4 uTransform;
out vec2 vSpot;
out vec4 vColor;
void main() {
  vSpot = aSpot;
  vColor = aColor;
  gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";

constexpr const char* kDotsFragment = R"(precision highp float;
in vec2 vSpot;
in vec4 vColor;
out vec4 outColor;
void main() {
  float d = length(vSpot) - 1.0;
  float pixel = max(fwidth(d), 1e-4);
  outColor = vec4(vColor.rgb, vColor.a * clamp(0.5 - d / pixel, 0.0, 1.0));
}
)";

constexpr int kDotFloats = 9;  // per corner: position 3, spot 2, colour 4
// Per corner: position 4, place on the quad 2, letters' texel 2, colour 4, shape 4.
constexpr int kQuadFloats = 16;

// Coming from behind the camera's right shoulder, high up.
const Vec3 kToLight = glm::normalize(Vec3(-0.35f, 1.0f, -0.5f));

// Objects up to this footprint (square units) that stand on the ground get a blob shadow,
// when they belong to an object on a layer of its own: the default layer is the static
// field, whose kerbs and corners need none.
constexpr float kShadowMaxFootprint = 4.0f;

bool OnOwnLayer(const Transform& transform) {
  const Transform* root = &transform;
  while (root->parent()) root = root->parent();
  return root->gameObject().layer() != 0;
}

// A mesh vertex as the renderer keeps it to move into the world: the colour and paint
// weight in bytes, the ground's texture place in 16 bits (every mesh keeps colours and
// places within 0..1).
struct SourceVertex {
  Vec3 position;
  Vec3 normal;
  std::array<std::uint8_t, 4> color;
  std::array<std::uint16_t, 2> uv;
};

// How a renderer looks, the same for each of its vertices.
struct VertexLook {
  std::array<std::uint8_t, 4> base{};
  std::array<std::uint8_t, 4> highlight{};  // rgb added to a car's paint; a its fade to grey
  std::array<std::uint8_t, 4> look{};       // the mode, the lines' blend, unused
  float tiling = 0.0f;                      // the parking's bays

  friend bool operator==(const VertexLook&, const VertexLook&) = default;
};

// A world vertex as the GL reads it: the normal in ten bits an axis.
struct WorldVertex {
  Vec3 position;
  std::uint32_t normal;
  std::array<std::uint8_t, 4> color;
  std::array<std::uint16_t, 2> uv;
  VertexLook look;
};
static_assert(sizeof(WorldVertex) == 40);

enum WorldMode : std::uint8_t { kPlain = 0, kCar = 1, kParking = 2, kShadow = 3 };

}  // namespace

struct GlRenderer::GpuMesh {
  std::vector<SourceVertex> vertices;
  std::vector<std::uint32_t> indices;
  bool fallback = false;             // a unit box stretched over the renderer's bounds
  std::unique_ptr<GpuMesh> distant;  // the plainer form seen from afar, if the mesh has one

  void Keep(const MeshData& data);
  // The vertices moved into the world by `model`, in `look`.
  void Move(const glm::mat4& model, const VertexLook& look, std::vector<WorldVertex>& out) const;
};

struct GlRenderer::Impl {
  std::unique_ptr<GlShaderProgram> world;
  std::unique_ptr<GlShaderProgram> overlay;
  std::unique_ptr<GlShaderProgram> dots;
  std::unique_ptr<GlTextCache> text;
  std::unique_ptr<TextMeasure> measure;  // after the letters' maker: it goes first
  std::unique_ptr<GpuMesh> shadowQuad;
  // The frame's world, streamed once a frame: every vertex, and the triangles of the
  // three draws (lit meshes, parking pieces, shadows) one after another.
  unsigned worldVao = 0;
  unsigned worldBuffers[2] = {0, 0};
  std::vector<WorldVertex> vertices;
  std::array<std::vector<std::uint32_t>, 3> triangles;
  std::vector<std::uint32_t> indices;
  // A renderer's vertices as last moved into the world: a renderer that stands still in
  // the same look (a parked car, the field) costs a copy, not a transform.
  struct Moved {
    const GpuMesh* mesh = nullptr;
    glm::mat4 model{1.0f};
    VertexLook look;
    std::vector<WorldVertex> vertices;
    // Of those, the triangles that face the eye where it stood, over the vertices they use:
    // the GL would drop the others after moving every vertex of them.
    Vec3 eye{std::numeric_limits<float>::quiet_NaN()};
    std::vector<WorldVertex> facing;
    std::vector<std::uint32_t> facingCorners;
    std::uint64_t frame = 0;
  };
  std::vector<std::uint32_t> renumbered;  // room for KeepFacing
  std::unordered_map<const MeshRenderer*, Moved> moved;
  std::vector<WorldVertex> shadowVertices;
  std::uint64_t frame = 0;
  Vec3 eye{0.0f};  // the main camera's place this frame
  glm::mat4 viewProjection{1.0f};
  float pixelsPerUnit = 1.0f;  // pixels a world unit covers at clip w 1, this frame

  // Whether `mesh`'s plainer form shows the same at `center`, as far as the eye can tell.
  bool SeenFromAfar(const GpuMesh& mesh, Vec3 center) const;

  // Adds `corners` (triangles over `moved_vertices`, its vertices in the world) to draw `draw`.
  void Add(const std::vector<std::uint32_t>& corners,
           const std::vector<WorldVertex>& moved_vertices, std::size_t draw);
  // A renderer gone from view for a few seconds gives back its moved vertices.
  void ForgetStale();
  unsigned quadsVao = 0;
  unsigned quadsBuffer = 0;
  unsigned dotsVao = 0;
  unsigned dotsBuffer = 0;
  Color clear;

  ~Impl() {
    glDeleteBuffers(2, worldBuffers);
    glDeleteVertexArrays(1, &worldVao);
    glDeleteBuffers(1, &quadsBuffer);
    glDeleteVertexArrays(1, &quadsVao);
    glDeleteBuffers(1, &dotsBuffer);
    glDeleteVertexArrays(1, &dotsVao);
  }
};

namespace {

// Float attributes packed one after another, `sizes` floats each, in the bound buffer.
void DescribeFloats(std::initializer_list<int> sizes) {
  int stride = 0;
  for (int size : sizes) stride += size;
  GLuint index = 0;
  int first = 0;
  for (int size : sizes) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(
        index, size, GL_FLOAT, GL_FALSE,
        static_cast<GLsizei>(static_cast<std::size_t>(stride) * sizeof(float)),
        reinterpret_cast<const void*>(static_cast<std::size_t>(first) * sizeof(float)));
    ++index;
    first += size;
  }
}

std::uint32_t PackedNormal(Vec3 n) {
  const auto axis = [](float v) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 511.0f)) & 0x3FFu;
  };
  return axis(n.x) | axis(n.y) << 10 | axis(n.z) << 20;
}

template <typename T>
T Unit(float v) {
  constexpr float kLargest = static_cast<float>(std::numeric_limits<T>::max());
  return static_cast<T>(std::lround(std::clamp(v, 0.0f, 1.0f) * kLargest));
}

std::array<std::uint8_t, 4> Bytes(Color c) {
  return {Unit<std::uint8_t>(c.r), Unit<std::uint8_t>(c.g), Unit<std::uint8_t>(c.b),
          Unit<std::uint8_t>(c.a)};
}

// The world's vertex layout, in the bound array buffer.
void DescribeWorldVertices() {
  struct Attribute {
    int size;
    GLenum type;
    bool normalized;
    std::size_t offset;
  };
  const Attribute attributes[] = {
      {3, GL_FLOAT, false, offsetof(WorldVertex, position)},
      {4, GL_INT_2_10_10_10_REV, true, offsetof(WorldVertex, normal)},
      {4, GL_UNSIGNED_BYTE, true, offsetof(WorldVertex, color)},
      {2, GL_UNSIGNED_SHORT, true, offsetof(WorldVertex, uv)},
      {4, GL_UNSIGNED_BYTE, true, offsetof(WorldVertex, look) + offsetof(VertexLook, base)},
      {4, GL_UNSIGNED_BYTE, true, offsetof(WorldVertex, look) + offsetof(VertexLook, highlight)},
      {4, GL_UNSIGNED_BYTE, false, offsetof(WorldVertex, look) + offsetof(VertexLook, look)},
      {1, GL_FLOAT, false, offsetof(WorldVertex, look) + offsetof(VertexLook, tiling)}};
  GLuint index = 0;
  for (const Attribute& a : attributes) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index++, a.size, a.type, a.normalized ? GL_TRUE : GL_FALSE,
                          sizeof(WorldVertex), reinterpret_cast<const void*>(a.offset));
  }
}

glm::mat4 ModelMatrix(const Transform& transform) {
  return glm::translate(glm::mat4(1.0f), transform.position()) *
         glm::mat4_cast(transform.rotation()) * glm::scale(glm::mat4(1.0f), transform.lossyScale());
}

Color ColorOr(const MeshRenderer& renderer, std::string_view property, Color fallback) {
  return renderer.EffectiveColor(property).value_or(fallback);
}

}  // namespace

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  TextMeasure* measure = impl_->measure.get();
  interface_.SetMeasure([measure](const std::string& text, float pixel_height, bool bold) {
    return measure->Width(text, pixel_height, bold);
  });
}

GlRenderer::~GlRenderer() {
  meshes_.clear();
  impl_.reset();
}

std::unique_ptr<GlRenderer> GlRenderer::Create(const GlRendererConfig& config, std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->world = GlShaderProgram::Build(kWorldVertex, kWorldFragment, error);
  if (!impl->world) return nullptr;
  impl->overlay = GlShaderProgram::Build(kOverlayVertex, kOverlayFragment, error);
  if (!impl->overlay) return nullptr;
  impl->dots = GlShaderProgram::Build(kDotsVertex, kDotsFragment, error);
  if (!impl->dots) return nullptr;
  glGenVertexArrays(1, &impl->dotsVao);
  glGenBuffers(1, &impl->dotsBuffer);
  glBindVertexArray(impl->dotsVao);
  glBindBuffer(GL_ARRAY_BUFFER, impl->dotsBuffer);
  DescribeFloats({3, 2, 4});
  static_assert(3 + 2 + 4 == kDotFloats);
  glGenVertexArrays(1, &impl->quadsVao);
  glGenBuffers(1, &impl->quadsBuffer);
  glBindVertexArray(impl->quadsVao);
  glBindBuffer(GL_ARRAY_BUFFER, impl->quadsBuffer);
  DescribeFloats({4, 2, 2, 4, 4});
  static_assert(4 + 2 + 2 + 4 + 4 == kQuadFloats);
  glBindVertexArray(0);
  impl->text = std::make_unique<GlTextCache>(config.font, config.boldFont);
  impl->measure = std::make_unique<TextMeasure>(config.font, config.boldFont);
  impl->clear = config.clearColor;
  glGenVertexArrays(1, &impl->worldVao);
  glGenBuffers(2, impl->worldBuffers);
  glBindVertexArray(impl->worldVao);
  glBindBuffer(GL_ARRAY_BUFFER, impl->worldBuffers[0]);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, impl->worldBuffers[1]);
  DescribeWorldVertices();
  glBindVertexArray(0);
  impl->shadowQuad = std::make_unique<GpuMesh>();
  impl->shadowQuad->Keep(
      MeshBuilder().Ground({-0.5f, -0.5f}, {0.5f, 0.5f}, 0.0f, Painted()).Take());
  std::unique_ptr<GlRenderer> renderer(new GlRenderer(std::move(impl)));
  // Made now, so the first car out of its pool costs its frame nothing extra.
  for (const std::string& name : MeshCatalogue::Names().names()) renderer->MeshNamed(name);
  return renderer;
}

void GlRenderer::GpuMesh::Keep(const MeshData& data) {
  vertices.reserve(data.vertices.size());
  for (const MeshVertex& v : data.vertices) {
    vertices.push_back({v.position,
                        v.normal,
                        Bytes(v.color),
                        {Unit<std::uint16_t>(v.uv.x), Unit<std::uint16_t>(v.uv.y)}});
  }
  indices = data.indices;
}

void GlRenderer::GpuMesh::Move(const glm::mat4& model, const VertexLook& look,
                               std::vector<WorldVertex>& out) const {
  const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(model)));
  out.clear();
  for (const SourceVertex& v : vertices) {
    const Vec3 normal = normals * v.normal;
    const float length = glm::length(normal);
    out.push_back({Vec3(model * glm::vec4(v.position, 1.0f)),
                   PackedNormal(length > 0.0f ? normal / length : normal), v.color, v.uv, look});
  }
}

void GlRenderer::Impl::Add(const std::vector<std::uint32_t>& corners,
                           const std::vector<WorldVertex>& moved_vertices, std::size_t draw) {
  const auto first = static_cast<std::uint32_t>(vertices.size());
  vertices.insert(vertices.end(), moved_vertices.begin(), moved_vertices.end());
  std::vector<std::uint32_t>& out = triangles[draw];
  const std::size_t at = out.size();
  out.resize(at + corners.size());
  std::transform(corners.begin(), corners.end(), out.begin() + static_cast<long>(at),
                 [first](std::uint32_t index) { return first + index; });
}

namespace {

// The triangles of `corners` over `all` that face `eye`, over only the vertices they use.
// A triangle is dropped only when it is plainly turned away: one seen edge-on is kept, and
// the GL decides it as before, so the picture is the one the GL alone would draw.
void KeepFacing(const std::vector<WorldVertex>& all, const std::vector<std::uint32_t>& corners,
                Vec3 eye, std::vector<std::uint32_t>& renumbered, std::vector<WorldVertex>& facing,
                std::vector<std::uint32_t>& facing_corners) {
  constexpr std::uint32_t kUnused = std::numeric_limits<std::uint32_t>::max();
  renumbered.assign(all.size(), kUnused);
  facing.clear();
  facing_corners.clear();
  for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
    const Vec3& a = all[corners[i]].position;
    const Vec3 outwards =
        glm::cross(all[corners[i + 1]].position - a, all[corners[i + 2]].position - a);
    const Vec3 to_eye = eye - a;
    // Clockwise from the front, as the GL is told: the cross product points to the front.
    if (glm::dot(outwards, to_eye) < -1e-4f * glm::length(outwards) * glm::length(to_eye)) continue;
    for (std::size_t k = i; k < i + 3; ++k) {
      std::uint32_t& at = renumbered[corners[k]];
      if (at == kUnused) {
        at = static_cast<std::uint32_t>(facing.size());
        facing.push_back(all[corners[k]]);
      }
      facing_corners.push_back(at);
    }
  }
}

}  // namespace

void GlRenderer::Impl::ForgetStale() {
  constexpr std::uint64_t kKeptFrames = 240;
  if (frame % kKeptFrames != 0) return;
  std::erase_if(moved, [&](const auto& entry) { return entry.second.frame + kKeptFrames < frame; });
}

const GlRenderer::GpuMesh& GlRenderer::MeshNamed(const std::string& name) {
  if (auto found = meshes_.find(name); found != meshes_.end()) return *found->second;
  std::optional<MeshData> data = ProceduralMeshes::Build(name);
  auto mesh = std::make_unique<GpuMesh>();
  if (!data) {
    if (unknown_.insert(name).second)
      std::fprintf(stderr, "warning: no mesh is made for \"%s\"; it is drawn as a box\n",
                   name.c_str());
    data = ProceduralMeshes::Build("box");
    mesh->fallback = true;
  }
  // A plain box is drawn to fill its renderer's bounds, like a mesh nobody made.
  if (name == "box") mesh->fallback = true;
  mesh->Keep(*data);
  if (std::optional<MeshData> distant = ProceduralMeshes::BuildDistant(name)) {
    mesh->distant = std::make_unique<GpuMesh>();
    mesh->distant->Keep(*distant);
  }
  return *meshes_.emplace(name, std::move(mesh)).first->second;
}

void GlRenderer::Draw(Scene& scene) {
  particles_.Step(scene, scene.time().deltaTime());
  if (!enabled_) {
    overlay_.Clear();
    return;
  }
  stats_ = {};
  const int made = impl_->text->made();
  glViewport(0, 0, viewport_.x, viewport_.y);
  const Color& c = impl_->clear;
  glClearColor(c.r, c.g, c.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const Camera* camera = Camera::main(scene);
  if (camera) {
    DrawWorld(scene, *camera);
    ProjectParticles(*camera);
    // Behind a car's body a puff of its exhaust is hidden.
    DrawDots();
    DrawOverlay(effects_, camera, true);
  }
  const EventSystem* events = EventSystem::Of(scene);
  interface_.Paint(scene, camera, events ? events->pressedControl() : nullptr, overlay_);
  DrawOverlay(overlay_, camera, false);
  stats_.linesMade = impl_->text->made() - made;
  impl_->text->EndFrame();
}

void GlRenderer::DrawWorld(Scene& scene, const Camera& camera) {
  Impl& gl = *impl_;
  ++gl.frame;
  gl.vertices.clear();
  for (std::vector<std::uint32_t>& triangles : gl.triangles) triangles.clear();
  const RenderSettings* settings = scene.FindService<RenderSettings>();
  const bool shadows = !settings || settings->shadowsEnabled();
  // Where the view matrix puts the eye, so the faces kept are the ones the GL would keep.
  gl.eye = Vec3(glm::inverse(camera.viewMatrix())[3]);
  const glm::mat4 projection = camera.projectionMatrix();
  gl.viewProjection = projection * camera.viewMatrix();
  gl.pixelsPerUnit = 0.5f * static_cast<float>(camera.pixelHeight()) * projection[1][1];
  for (const MeshRenderer* renderer : scene.Registered<MeshRenderer>()) {
    if (!renderer->isActiveAndEnabled()) continue;
    const Vec3 center = renderer->worldCenter();
    const Vec3 half = renderer->worldHalfExtents();
    if (!camera.IntersectsFrustum(center, half)) {
      ++stats_.culled;
      continue;
    }
    AddRenderer(*renderer);
    ++stats_.drawn;
    const bool grounded = center.y - half.y < 0.3f && half.y * 2.0f >= 0.3f;
    if (shadows && grounded && 4.0f * half.x * half.z <= kShadowMaxFootprint &&
        OnOwnLayer(renderer->transform())) {
      AddShadow(*renderer);
    }
  }
  gl.ForgetStale();
  StreamWorld();
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // Every mesh is closed or seen from its front only, so faces turned away are dropped
  // before the rasteriser sets them up: on software GL that set-up is most of a frame.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  GlShaderProgram& world = *gl.world;
  world.Use();
  world.Set("uViewProjection", gl.viewProjection);
  world.Set("uToLight", kToLight);
  glBindVertexArray(gl.worldVao);
  std::size_t first = 0;
  DrawTriangles(first, gl.triangles[0].size());
  first += gl.triangles[0].size();
  // The field's parking pieces overlap on the ground; the later one drawn covers the
  // earlier, instead of the two fighting over the depth of every pixel.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  DrawTriangles(first, gl.triangles[1].size());
  first += gl.triangles[1].size();
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -1.0f);
  DrawTriangles(first, gl.triangles[2].size());
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
}

namespace {

VertexLook LookOf(const MeshRenderer& renderer, bool parking) {
  VertexLook look;
  if (const auto paint = renderer.EffectiveColor("_SwappableColor")) {
    Color highlight = ColorOr(renderer, "_Albedo", {0, 0, 0, 0});
    highlight.a = renderer.EffectiveFloat("_GrayscaleIntensity").value_or(0.0f);
    look.base = Bytes(*paint);
    look.highlight = Bytes(highlight);
    look.look = {kCar, 0, 0, 0};
  } else if (parking) {
    const float blend = renderer.EffectiveFloat("_BlendCoef").value_or(1.0f);
    look.base = Bytes(ColorOr(renderer, "_Albedo", Color::White()));
    look.look = {kParking, Unit<std::uint8_t>(blend), 0, 0};
    look.tiling = ColorOr(renderer, "_Tiling", {1, 1, 0, 0}).r;
  } else {
    look.base = Bytes(ColorOr(renderer, "_Albedo", Color::White()));
    look.look = {kPlain, 0, 0, 0};
  }
  return look;
}

}  // namespace

bool GlRenderer::Impl::SeenFromAfar(const GpuMesh& mesh, Vec3 center) const {
  if (!mesh.distant) return false;
  const float w = (viewProjection * glm::vec4(center, 1.0f)).w;
  return w > 0.0f && pixelsPerUnit < ProceduralMeshes::kDistantPixelsPerUnit * w;
}

void GlRenderer::AddRenderer(const MeshRenderer& renderer) {
  Impl& gl = *impl_;
  const GpuMesh& near = MeshNamed(renderer.mesh);
  const GpuMesh& mesh = gl.SeenFromAfar(near, renderer.worldCenter()) ? *near.distant : near;
  glm::mat4 model = ModelMatrix(renderer.transform());
  if (mesh.fallback) {
    model = glm::translate(model, renderer.boundsCenter) *
            glm::scale(glm::mat4(1.0f), renderer.boundsSize);
  }
  const bool parking = renderer.sharedMaterial && renderer.sharedMaterial->shader() == "parking";
  const VertexLook look = LookOf(renderer, parking);
  Impl::Moved& moved = gl.moved[&renderer];
  bool changed = false;
  if (moved.mesh != &mesh || moved.model != model || !(moved.look == look)) {
    moved.mesh = &mesh;
    moved.model = model;
    moved.look = look;
    mesh.Move(model, look, moved.vertices);
    changed = true;
  }
  if (changed || moved.eye != gl.eye) {
    moved.eye = gl.eye;
    KeepFacing(moved.vertices, mesh.indices, gl.eye, gl.renumbered, moved.facing,
               moved.facingCorners);
  }
  moved.frame = gl.frame;
  gl.Add(moved.facingCorners, moved.facing, parking ? 1 : 0);
}

void GlRenderer::AddShadow(const MeshRenderer& renderer) {
  // The blob follows the object's heading and sits a little down-light of it.
  const Transform& t = renderer.transform();
  const Vec3 center = renderer.worldCenter();
  const Vec3 local = renderer.boundsSize * t.lossyScale();
  const float yaw = std::atan2(t.forward().x, t.forward().z);
  const Vec3 at{center.x - kToLight.x * 0.15f, 0.025f, center.z - kToLight.z * 0.15f};
  const glm::mat4 model =
      glm::translate(glm::mat4(1.0f), at) * glm::rotate(glm::mat4(1.0f), yaw, Vec3(0, 1, 0)) *
      glm::scale(glm::mat4(1.0f), {std::abs(local.x) * 1.35f, 1.0f, std::abs(local.z) * 1.25f});
  VertexLook look;
  look.look = {kShadow, 0, 0, 0};
  Impl& gl = *impl_;
  gl.shadowQuad->Move(model, look, gl.shadowVertices);
  gl.Add(gl.shadowQuad->indices, gl.shadowVertices, 2);
  ++stats_.shadows;
}

void GlRenderer::StreamWorld() {
  Impl& gl = *impl_;
  gl.indices.clear();
  for (const std::vector<std::uint32_t>& triangles : gl.triangles)
    gl.indices.insert(gl.indices.end(), triangles.begin(), triangles.end());
  glBindVertexArray(gl.worldVao);
  glBindBuffer(GL_ARRAY_BUFFER, gl.worldBuffers[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gl.vertices.size() * sizeof(WorldVertex)),
               gl.vertices.data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(gl.indices.size() * sizeof(std::uint32_t)),
               gl.indices.data(), GL_STREAM_DRAW);
}

void GlRenderer::DrawTriangles(std::size_t first, std::size_t count) {
  if (count == 0) return;
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(first * sizeof(std::uint32_t)));
  ++stats_.drawCalls;
}

void GlRenderer::ProjectParticles(const Camera& camera) {
  const Vec3 right = camera.transform().right();
  const glm::mat4 view_projection = camera.projectionMatrix() * camera.viewMatrix();
  // The camera's own screen mapping, with its matrices made once a frame instead of once a
  // point: clip w is the distance along the view, as WorldToScreenPoint gives it.
  const Vec2 half_screen =
      Vec2(static_cast<float>(camera.pixelWidth()), static_cast<float>(camera.pixelHeight())) *
      0.5f;
  const auto on_screen = [&](const glm::vec4& clip) {
    return half_screen * (Vec2(clip.x, clip.y) / clip.w + 1.0f);
  };
  for (const Particle& particle : particles_.particles()) {
    const glm::vec4 clip = view_projection * glm::vec4(particle.position, 1.0f);
    if (clip.w <= camera.nearClipPlane) continue;
    const Vec2 center = on_screen(clip);
    const float depth = clip.z / clip.w;
    const glm::vec4 rim =
        view_projection * glm::vec4(particle.position + right * particle.Radius(), 1.0f);
    const float radius = std::max(glm::length(on_screen(rim) - center), 1.0f);
    if (particle.look->text.empty()) {
      const Color tint = particle.Tint();
      static constexpr Vec2 kCorners[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
      for (const Vec2 spot : kCorners) {
        // A rim pixel wide around the disc, for its soft edge.
        const Vec2 at = center + spot * (radius + 1.0f);
        const Vec2 on_disc = spot * ((radius + 1.0f) / radius);
        dots_.insert(dots_.end(),
                     {at.x, at.y, depth, on_disc.x, on_disc.y, tint.r, tint.g, tint.b, tint.a});
      }
    } else {
      effects_.Add(
          UiDrawText{particle.look->text, center, radius * 2.0f, particle.Tint(), true, depth});
    }
  }
  stats_.particles = static_cast<int>(particles_.particles().size());
}

namespace {

// Screen pixels (bottom-left origin) to the GL's -1..1, keeping z as the depth.
glm::mat4 ScreenTransform(Vec2Int viewport) {
  glm::mat4 m(1.0f);
  m[0][0] = 2.0f / static_cast<float>(viewport.x);
  m[1][1] = 2.0f / static_cast<float>(viewport.y);
  m[3][0] = -1.0f;
  m[3][1] = -1.0f;
  return m;
}

std::array<Vec3, 4> ScreenCorners(Vec2 min, Vec2 max, float depth) {
  return {Vec3(min.x, min.y, depth), Vec3(max.x, min.y, depth), Vec3(max.x, max.y, depth),
          Vec3(min.x, max.y, depth)};
}

struct QuadLook {
  Color color;
  Vec2 size{0.0f};  // in the units the corner radius is measured in
  float radius = 0.0f;
  bool letters = false;
  Vec2 texelMin{0.0f};  // the letters' top-left in their texture
  Vec2 texelMax{0.0f};
};

// Two triangles between the corners (bottom-left, bottom-right, top-right, top-left).
void AddQuad(std::vector<float>& out, const glm::mat4& transform,
             const std::array<Vec3, 4>& corners, const QuadLook& look) {
  static constexpr std::size_t kOrder[] = {0, 1, 2, 0, 2, 3};
  static constexpr Vec2 kOnQuad[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const Color& c = look.color;
  for (const std::size_t i : kOrder) {
    const glm::vec4 p = transform * glm::vec4(corners[i], 1.0f);
    const Vec2 uv = kOnQuad[i];
    const Vec2 texel{glm::mix(look.texelMin.x, look.texelMax.x, uv.x),
                     glm::mix(look.texelMin.y, look.texelMax.y, 1.0f - uv.y)};
    out.insert(out.end(), {p.x, p.y, p.z, p.w, uv.x, uv.y, texel.x, texel.y, c.r, c.g, c.b, c.a,
                           look.size.x, look.size.y, look.radius, look.letters ? 1.0f : 0.0f});
  }
}

}  // namespace

void GlRenderer::AddItem(const UiItem& item, const glm::mat4& screen, const glm::mat4& world,
                         bool in_world) {
  if (item.kind == UiItem::Kind::kRect) {
    const UiDrawRect& r = item.rect;
    const Vec2 size = r.max - r.min;
    QuadLook look{r.color, size, std::clamp(r.cornerRadius, 0.0f, std::min(size.x, size.y) * 0.5f)};
    AddQuad(quads_, r.world ? world : screen,
            r.world ? r.corners : ScreenCorners(r.min, r.max, in_world ? r.depth : 0.0f), look);
    return;
  }
  const UiDrawText& t = item.text;
  const std::optional<TextLine> line = impl_->text->Get(t.text, t.pixelHeight, t.bold);
  if (!line) return;
  const QuadLook look{t.color, line->size, 0.0f, true, line->uvMin, line->uvMax};
  const Vec2 half = line->size * 0.5f;
  if (t.world) {
    const Vec3 right = t.worldRight * half.x, up = t.worldUp * half.y;
    const Vec3 c = t.worldCenter;
    AddQuad(quads_, world, {c - right - up, c + right - up, c + right + up, c - right + up}, look);
    return;
  }
  // Whole pixels, so letters made at their own size stay sharp.
  const Vec2 low = line->exact ? glm::floor(t.center - half) : t.center - half;
  AddQuad(quads_, screen, ScreenCorners(low, low + line->size, in_world ? t.depth : 0.0f), look);
}

void GlRenderer::DrawOverlay(UiDrawList& list, const Camera* camera, bool in_world) {
  const std::vector<UiItem>& items = list.items();
  stats_.uiItems += static_cast<int>(items.size());
  if (items.empty()) return;
  const glm::mat4 screen = ScreenTransform(viewport_);
  const glm::mat4 world =
      camera ? camera->projectionMatrix() * camera->viewMatrix() : glm::mat4(1.0f);
  // Making a line can empty the letters' texture under the lines laid out before it;
  // then the pass is laid out again, and its lines all fit.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int generation = impl_->text->generation();
    quads_.clear();
    for (const UiItem& item : items) AddItem(item, screen, world, in_world);
    if (impl_->text->generation() == generation) break;
  }
  list.Clear();
  if (quads_.empty()) return;
  if (in_world) {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  GlShaderProgram& overlay = *impl_->overlay;
  overlay.Use();
  overlay.Set("uTexture", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, impl_->text->texture());
  glBindVertexArray(impl_->quadsVao);
  glBindBuffer(GL_ARRAY_BUFFER, impl_->quadsBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads_.size() * sizeof(float)),
               quads_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(quads_.size() / kQuadFloats));
  ++stats_.uiDrawCalls;
  ++stats_.drawCalls;
  glDepthMask(GL_TRUE);
}

void GlRenderer::DrawDots() {
  if (dots_.empty()) return;
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  GlShaderProgram& dots = *impl_->dots;
  dots.Use();
  dots.Set("uTransform", ScreenTransform(viewport_));
  glBindVertexArray(impl_->dotsVao);
  glBindBuffer(GL_ARRAY_BUFFER, impl_->dotsBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dots_.size() * sizeof(float)), dots_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(dots_.size() / kDotFloats));
  ++stats_.drawCalls;
  glDepthMask(GL_TRUE);
  dots_.clear();
}

void GlRenderer::Finish() const {
  glFinish();
}

Pixels GlRenderer::ReadPixels() const {
  Pixels pixels;
  pixels.size = viewport_;
  const std::size_t row = static_cast<std::size_t>(viewport_.x) * 4;
  std::vector<std::uint8_t> bottom_up(row * static_cast<std::size_t>(viewport_.y));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, viewport_.x, viewport_.y, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
  pixels.rgba.resize(bottom_up.size());
  for (int y = 0; y < viewport_.y; ++y) {
    std::copy_n(
        bottom_up.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)), row,
        pixels.rgba.begin() +
            static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(viewport_.y - 1 - y)));
  }
  // The frame is opaque whatever the blending left in alpha.
  for (std::size_t i = 3; i < pixels.rgba.size(); i += 4) pixels.rgba[i] = 255;
  return pixels;
}

}  // namespace unpark
