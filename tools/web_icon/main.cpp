// Paints the game's app icon at a given size: a red car driving up out of a blue lot
// between two white bay lines. Usage: web_icon SIZE OUT.png
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

struct Colour {
  float r, g, b;
};

// Signed distance to a rounded box centred at (cx, cy) with half sizes (hx, hy), in units.
float RoundedBox(float x, float y, float cx, float cy, float hx, float hy, float radius) {
  const float qx = std::abs(x - cx) - (hx - radius);
  const float qy = std::abs(y - cy) - (hy - radius);
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

class Canvas {
 public:
  explicit Canvas(int size) : size_(size), pixels_(static_cast<std::size_t>(size * size * 4), 0) {}

  // Paints `colour` where the shape's distance (in units of the icon, 0..1) is below zero,
  // with a pixel of soft edge.
  template <typename Shape>
  void Fill(Colour colour, Shape shape) {
    for (int py = 0; py < size_; ++py) {
      for (int px = 0; px < size_; ++px) {
        const float x = (static_cast<float>(px) + 0.5f) / static_cast<float>(size_);
        const float y = (static_cast<float>(py) + 0.5f) / static_cast<float>(size_);
        const float d = shape(x, y) * static_cast<float>(size_);
        const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
        if (cover <= 0.0f) continue;
        unsigned char* p = &pixels_[static_cast<std::size_t>((py * size_ + px) * 4)];
        const float keep = 1.0f - cover;
        p[0] = static_cast<unsigned char>(p[0] * keep + colour.r * 255.0f * cover);
        p[1] = static_cast<unsigned char>(p[1] * keep + colour.g * 255.0f * cover);
        p[2] = static_cast<unsigned char>(p[2] * keep + colour.b * 255.0f * cover);
        p[3] = static_cast<unsigned char>(std::min(255.0f, p[3] + 255.0f * cover));
      }
    }
  }

  bool Write(const char* path) const {
    return stbi_write_png(path, size_, size_, 4, pixels_.data(), size_ * 4) != 0;
  }

 private:
  int size_;
  std::vector<unsigned char> pixels_;
};

}  // namespace

int main(int argc, char** argv) {
  const int size = argc == 3 ? std::atoi(argv[1]) : 0;
  if (size < 16 || size > 4096) {
    std::fprintf(stderr, "usage: web_icon SIZE OUT.png (SIZE from 16 to 4096)\n");
    return 2;
  }
  Canvas icon(size);
  // The lot fills the icon: installed icons are cut to the platform's own shape.
  icon.Fill({0.18f, 0.50f, 0.79f},
            [](float x, float y) { return RoundedBox(x, y, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f); });
  for (float line : {0.22f, 0.78f}) {
    icon.Fill({0.93f, 0.93f, 0.88f}, [line](float x, float y) {
      return RoundedBox(x, y, line, 0.62f, 0.018f, 0.26f, 0.018f);
    });
  }
  // The car, nose up, and its shadow.
  icon.Fill({0.10f, 0.25f, 0.45f},
            [](float x, float y) { return RoundedBox(x, y, 0.52f, 0.55f, 0.17f, 0.27f, 0.08f); });
  icon.Fill({0.90f, 0.22f, 0.20f},
            [](float x, float y) { return RoundedBox(x, y, 0.5f, 0.52f, 0.17f, 0.27f, 0.08f); });
  icon.Fill({0.75f, 0.88f, 0.97f},
            [](float x, float y) { return RoundedBox(x, y, 0.5f, 0.40f, 0.125f, 0.06f, 0.03f); });
  icon.Fill({0.75f, 0.88f, 0.97f},
            [](float x, float y) { return RoundedBox(x, y, 0.5f, 0.68f, 0.125f, 0.045f, 0.03f); });
  // The way out: an arrow above the car.
  icon.Fill({1.0f, 1.0f, 1.0f}, [](float x, float y) {
    const float tip = 0.07f, base = 0.19f;
    const float half = (y - tip) / (base - tip) * 0.09f;
    if (y < tip || y > base) return 1.0f;
    return std::abs(x - 0.5f) - half;
  });
  if (!icon.Write(argv[2])) {
    std::fprintf(stderr, "error: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
