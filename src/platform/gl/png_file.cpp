/*
 * Moves RGBA images between memory and PNG files through stb. Memory keeps the top row first, as
 * PNG does, while At counts y from the bottom and flips it.
 */
#include "platform/gl/png_file.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstring>

namespace unpark {

Color Pixels::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= size.x || y >= size.y) return {0, 0, 0, 0};
  // Row 0 in memory is the top one, so in a frame 10 high y = 0 reads row 9.
  const std::size_t row = static_cast<std::size_t>(size.y - 1 - y);
  const std::size_t i = (row * static_cast<std::size_t>(size.x) + static_cast<std::size_t>(x)) * 4;
  return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

bool PngFile::Write(const std::filesystem::path& path, const Pixels& pixels, std::string& error) {
  if (pixels.size.x <= 0 || pixels.size.y <= 0) {
    error = "there is no frame to write";
    return false;
  }
  const int stride = pixels.size.x * 4;
  if (stbi_write_png(path.string().c_str(), pixels.size.x, pixels.size.y, 4, pixels.rgba.data(),
                     stride) == 0) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

Pixels PngFile::Read(const std::filesystem::path& path) {
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb deliver RGBA whatever the file holds; channels only receives the file's
  // own count.
  stbi_uc* data = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
  Pixels pixels;
  if (!data) return pixels;
  pixels.size = {w, h};
  pixels.rgba.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(data);
  return pixels;
}

}  // namespace unpark
