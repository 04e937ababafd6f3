#pragma once

// How wide a line of the interface's text comes out, measured with the same TrueType
// files the letters are made from (SDL2_ttf, no GL): so a line can be fitted to its box
// before it is drawn. A missing font measures nothing (0).

#include <filesystem>
#include <memory>
#include <string>

namespace unpark {

class TextMeasure {
 public:
  // `regular` and `bold` are TrueType files; either may be missing.
  TextMeasure(std::filesystem::path regular, std::filesystem::path bold);
  ~TextMeasure();
  TextMeasure(const TextMeasure&) = delete;
  TextMeasure& operator=(const TextMeasure&) = delete;

  // Pixels across `text` set `pixel_height` high; the width of a text seen before is
  // remembered, so labels fitted every frame are measured once.
  float Width(const std::string& text, float pixel_height, bool bold);

 private:
  struct Fonts;
  std::unique_ptr<Fonts> fonts_;
};

}  // namespace unpark
