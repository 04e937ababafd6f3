#pragma once

// Lines of text turned into GL textures with SDL2_ttf, kept while they are drawn: a
// line not drawn for a frame is let go, so changing counters never pile up. A missing
// font draws no text and says so once; it never stops the game.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "core/types.h"

namespace unpark {

struct TextTexture {
  unsigned texture = 0;
  Vec2Int size{0, 0};  // pixels
};

class GlTextCache {
 public:
  // `regular` and `bold` are TrueType files; either may be missing.
  GlTextCache(std::filesystem::path regular, std::filesystem::path bold);
  ~GlTextCache();
  GlTextCache(const GlTextCache&) = delete;
  GlTextCache& operator=(const GlTextCache&) = delete;

  // White text on a transparent ground, to be tinted when drawn; none when no font opens.
  const TextTexture* Get(const std::string& text, int pixel_height, bool bold);
  // Frees the lines that were not asked for since the last call.
  void EndFrame();

 private:
  struct Font;
  struct Entry {
    TextTexture texture;
    bool used = true;
  };
  Font* FontFor(int pixel_height, bool bold);

  std::filesystem::path regular_;
  std::filesystem::path bold_;
  std::map<bool, std::unique_ptr<Font>> fonts_;  // by weight: bold or not
  std::map<std::tuple<std::string, int, bool>, Entry> lines_;
  bool warned_ = false;
};

}  // namespace unpark
