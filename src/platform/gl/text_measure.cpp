#include "platform/gl/text_measure.h"

#include <SDL_ttf.h>

#include <cmath>
#include <string>
#include <unordered_map>

namespace unpark {

// One font a weight, opened at a fixed size: a width scales with the size closely
// enough, and reopening a face for every size would cost more than the whole frame.
struct TextMeasure::Fonts {
  static constexpr int kSize = 64;
  TTF_Font* regular = nullptr;
  TTF_Font* bold = nullptr;
  bool startedTtf = false;  // else the letters' maker started it, and ends it after us
  // Widths at kSize by weight and text: the same labels are fitted every frame.
  std::unordered_map<std::string, int> widths[2];
  static constexpr std::size_t kMaxWidths = 512;  // counters make new texts all the time
  ~Fonts() {
    if (!TTF_WasInit()) return;
    if (regular) TTF_CloseFont(regular);
    if (bold) TTF_CloseFont(bold);
    if (startedTtf) TTF_Quit();
  }
};

TextMeasure::TextMeasure(std::filesystem::path regular, std::filesystem::path bold)
    : fonts_(std::make_unique<Fonts>()) {
  if (!TTF_WasInit()) fonts_->startedTtf = TTF_Init() == 0;
  fonts_->regular = TTF_OpenFont(regular.string().c_str(), Fonts::kSize);
  fonts_->bold = TTF_OpenFont(bold.string().c_str(), Fonts::kSize);
  if (!fonts_->bold) fonts_->bold = TTF_OpenFont(regular.string().c_str(), Fonts::kSize);
}

TextMeasure::~TextMeasure() = default;

float TextMeasure::Width(const std::string& text, float pixel_height, bool bold) {
  TTF_Font* font = bold ? fonts_->bold : fonts_->regular;
  if (!font || text.empty()) return 0.0f;
  auto& widths = fonts_->widths[bold ? 1 : 0];
  auto known = widths.find(text);
  if (known == widths.end()) {
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0.0f;
    if (widths.size() >= Fonts::kMaxWidths) widths.clear();
    known = widths.emplace(text, w).first;
  }
  return static_cast<float>(known->second) * pixel_height / static_cast<float>(Fonts::kSize);
}

}  // namespace unpark
