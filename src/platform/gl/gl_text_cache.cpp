#include "platform/gl/gl_text_cache.h"

#include <epoxy/gl.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>

namespace unpark {

struct GlTextCache::Font {
  TTF_Font* font = nullptr;
  int pixel_height = 0;
  ~Font() {
    if (font) TTF_CloseFont(font);
  }
};

GlTextCache::GlTextCache(std::filesystem::path regular, std::filesystem::path bold)
    : regular_(std::move(regular)), bold_(std::move(bold)) {
  if (!TTF_WasInit()) TTF_Init();
}

GlTextCache::~GlTextCache() {
  for (auto& [key, entry] : lines_) glDeleteTextures(1, &entry.texture.texture);
  lines_.clear();
  fonts_.clear();
  if (TTF_WasInit()) TTF_Quit();
}

// One open font a weight, set to each size as it is asked for: a text that grows or pulses
// asks for a new size every frame, and a font opened for each would hold its own copy of
// the face for the rest of the run.
GlTextCache::Font* GlTextCache::FontFor(int pixel_height, bool bold) {
  auto& slot = fonts_[bold];
  if (!slot) {
    slot = std::make_unique<Font>();
    const std::filesystem::path& file = bold && !bold_.empty() ? bold_ : regular_;
    slot->font = TTF_OpenFont(file.string().c_str(), pixel_height);
    if (!slot->font && bold) slot->font = TTF_OpenFont(regular_.string().c_str(), pixel_height);
    if (!slot->font && !warned_) {
      warned_ = true;
      std::fprintf(stderr, "warning: no font at %s (%s); text is not drawn\n",
                   file.string().c_str(), TTF_GetError());
    }
    slot->pixel_height = pixel_height;
  }
  if (!slot->font) return nullptr;
  if (slot->pixel_height != pixel_height && TTF_SetFontSize(slot->font, pixel_height) == 0)
    slot->pixel_height = pixel_height;
  return slot->pixel_height == pixel_height ? slot.get() : nullptr;
}

const TextTexture* GlTextCache::Get(const std::string& text, int pixel_height, bool bold) {
  if (text.empty() || pixel_height < 1) return nullptr;
  const auto key = std::make_tuple(text, pixel_height, bold);
  if (auto found = lines_.find(key); found != lines_.end()) {
    found->second.used = true;
    return &found->second.texture;
  }
  Font* font = FontFor(pixel_height, bold);
  if (!font) return nullptr;
  SDL_Surface* rendered =
      TTF_RenderUTF8_Blended(font->font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!rendered) return nullptr;
  // GL reads the bytes in R, G, B, A order.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(rendered);
  if (!rgba) return nullptr;
  TextTexture texture;
  texture.size = {rgba->w, rgba->h};
  glGenTextures(1, &texture.texture);
  glBindTexture(GL_TEXTURE_2D, texture.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               rgba->pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  SDL_FreeSurface(rgba);
  auto [placed, inserted] = lines_.emplace(key, Entry{texture, true});
  return &placed->second.texture;
}

void GlTextCache::EndFrame() {
  for (auto it = lines_.begin(); it != lines_.end();) {
    if (it->second.used) {
      it->second.used = false;
      ++it;
    } else {
      glDeleteTextures(1, &it->second.texture.texture);
      it = lines_.erase(it);
    }
  }
}

}  // namespace unpark
