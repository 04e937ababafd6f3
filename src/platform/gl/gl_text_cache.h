#pragma once

// Lines of text made with SDL2_ttf and packed into one GL texture of letter coverage, so
// the whole interface draws from a single texture. A line stays packed until the texture
// fills up; then it is emptied and this frame's lines are made again (and, when even they
// do not fit, it grows). A line whose size changes from frame to frame (a pulsing "TAP TO
// PLAY") is made at a few set sizes and scaled, instead of being made again each frame;
// once it holds still it is made at its own size again. A missing font draws no text and
// says so once; it never stops the game.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/types.h"

namespace unpark {

// Where a line lies in the texture, and how large it is drawn.
struct TextLine {
  Vec2 uvMin{0.0f};   // the top-left of the letters, as the texture is read
  Vec2 uvMax{0.0f};   // their bottom-right
  Vec2 size{0.0f};    // pixels on the screen
  bool exact = true;  // made at the size it is drawn: kept on whole pixels, it stays sharp
};

class GlTextCache {
 public:
  // `regular` and `bold` are TrueType files; either may be missing.
  GlTextCache(std::filesystem::path regular, std::filesystem::path bold);
  ~GlTextCache();
  GlTextCache(const GlTextCache&) = delete;
  GlTextCache& operator=(const GlTextCache&) = delete;

  // White letters' coverage, to be tinted when drawn; none when no font opens or the
  // line cannot be made.
  std::optional<TextLine> Get(const std::string& text, float pixel_height, bool bold);
  // The texture every line is read from (its red channel).
  unsigned texture() const { return texture_; }
  Vec2Int textureSize() const { return atlas_; }
  // Grows each time the texture is emptied: lines got before it changed are gone from it.
  int generation() const { return generation_; }
  // Lines made so far.
  int made() const { return made_; }
  void EndFrame();

 private:
  struct Font;
  // The sizes a line was asked for in its last two frames, to tell a moving one.
  struct Motion {
    std::vector<int> last;
    std::vector<int> now;
    int frame = -1;
    int stillFrames = 0;
  };
  struct Shelf {
    int y = 0;
    int height = 0;
    int x = 0;
  };
  using Key = std::tuple<std::string, int, bool>;  // text, size made at, weight

  Font* FontFor(int pixel_height, bool bold);
  int SizeToMake(const std::string& text, int pixel_height, bool bold);
  bool Make(const Key& key, Vec2Int& at, Vec2Int& size);
  bool Place(Vec2Int size, Vec2Int& at);
  void Empty(bool grow);

  std::filesystem::path regular_;
  std::filesystem::path bold_;
  std::map<bool, std::unique_ptr<Font>> fonts_;       // by weight: bold or not
  std::map<Key, std::pair<Vec2Int, Vec2Int>> lines_;  // where each lies, and its size
  std::map<std::pair<std::string, bool>, Motion> motion_;
  std::vector<Shelf> shelves_;
  std::vector<unsigned char> scratch_;
  unsigned texture_ = 0;
  Vec2Int atlas_{512, 512};
  int maxSide_ = 4096;
  int generation_ = 0;
  int frame_ = 0;
  int emptiedFrame_ = -1;
  int made_ = 0;
  bool warned_ = false;
};

}  // namespace unpark
