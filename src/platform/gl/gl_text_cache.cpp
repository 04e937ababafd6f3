#include "platform/gl/gl_text_cache.h"

#include "platform/gl/gl_api.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace unpark {
namespace {

// A line whose size has held for this many frames is made at its own size again.
constexpr int kSettleFrames = 15;
// A moving line is made at the next of these steps up and drawn a little smaller: each
// step is an eighth larger than the one below, too little to blur the letters.
constexpr float kSizeStep = 1.125f;
constexpr float kSmallestStep = 4.0f;
// Coverage-free pixels around each line, so letters drawn scaled never read a neighbour.
constexpr int kPadding = 1;

int SteppedSize(int pixel_height) {
  float size = kSmallestStep;
  while (size < static_cast<float>(pixel_height)) size *= kSizeStep;
  return static_cast<int>(std::ceil(size));
}

// The alpha of each pixel, in rows from the top; false when the surface is not 32-bit.
bool CopyCoverage(SDL_Surface& surface, unsigned char* out, int out_pitch) {
  if (surface.format->BytesPerPixel != 4) return false;
  const Uint32 mask = surface.format->Amask;
  const Uint8 shift = surface.format->Ashift;
  for (int y = 0; y < surface.h; ++y) {
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(surface.pixels) +
                                        static_cast<std::ptrdiff_t>(y) * surface.pitch);
    unsigned char* to = out + static_cast<std::ptrdiff_t>(y) * out_pitch;
    for (int x = 0; x < surface.w; ++x)
      to[x] = static_cast<unsigned char>((row[x] & mask) >> shift);
  }
  return true;
}

}  // namespace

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
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  maxSide_ = std::clamp(static_cast<int>(largest), 512, maxSide_);
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_.x, atlas_.y, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
}

GlTextCache::~GlTextCache() {
  glDeleteTextures(1, &texture_);
  fonts_.clear();
  if (TTF_WasInit()) TTF_Quit();
}

// One open font a weight, set to each size as it is asked for: a font opened for each
// size would hold its own copy of the face for the rest of the run.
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

// A line asked for at a size it did not have last frame is moving (the same words may
// also stand still elsewhere at another size: those sizes were asked for last frame too).
int GlTextCache::SizeToMake(const std::string& text, int pixel_height, bool bold) {
  auto [it, fresh] = motion_.try_emplace({text, bold});
  Motion& motion = it->second;
  if (fresh) motion.stillFrames = kSettleFrames;
  if (motion.frame != frame_) {
    motion.last = motion.frame == frame_ - 1 ? std::move(motion.now) : std::vector<int>{};
    motion.now.clear();
    motion.frame = frame_;
    motion.stillFrames = std::min(motion.stillFrames + 1, kSettleFrames);
  }
  motion.now.push_back(pixel_height);
  if (!motion.last.empty() &&
      std::find(motion.last.begin(), motion.last.end(), pixel_height) == motion.last.end()) {
    motion.stillFrames = 0;
  }
  return motion.stillFrames < kSettleFrames ? SteppedSize(pixel_height) : pixel_height;
}

std::optional<TextLine> GlTextCache::Get(const std::string& text, float pixel_height, bool bold) {
  if (text.empty() || !(pixel_height >= 0.5f)) return std::nullopt;
  const int wanted = static_cast<int>(std::lround(pixel_height));
  const int made_at = SizeToMake(text, wanted, bold);
  Key key{text, made_at, bold};
  auto found = lines_.find(key);
  if (found == lines_.end()) {
    Vec2Int at{0, 0};
    Vec2Int size{0, 0};
    if (!Make(key, at, size)) return std::nullopt;
    found = lines_.emplace(std::move(key), std::make_pair(at, size)).first;
  }
  const auto& [at, size] = found->second;
  TextLine line;
  line.uvMin = Vec2(at) / Vec2(atlas_);
  line.uvMax = Vec2(at + size) / Vec2(atlas_);
  line.exact = made_at == wanted;
  line.size = Vec2(size) * (line.exact ? 1.0f : pixel_height / static_cast<float>(made_at));
  return line;
}

bool GlTextCache::Make(const Key& key, Vec2Int& at, Vec2Int& size) {
  const auto& [text, pixel_height, bold] = key;
  Font* font = FontFor(pixel_height, bold);
  if (!font) return false;
  SDL_Surface* rendered =
      TTF_RenderUTF8_Blended(font->font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!rendered) return false;
  size = {rendered->w, rendered->h};
  const Vec2Int padded = size + Vec2Int(2 * kPadding);
  Vec2Int corner{0, 0};
  while (!Place(padded, corner)) {
    const bool emptied_now = emptiedFrame_ == frame_;
    if (emptied_now && atlas_.x >= maxSide_ && atlas_.y >= maxSide_) {
      SDL_FreeSurface(rendered);
      return false;
    }
    // This frame's lines did not fit in an emptied texture: it is too small for them.
    Empty(emptied_now);
  }
  scratch_.assign(static_cast<std::size_t>(padded.x) * static_cast<std::size_t>(padded.y), 0);
  const bool copied = CopyCoverage(
      *rendered, scratch_.data() + static_cast<std::ptrdiff_t>(kPadding) * padded.x + kPadding,
      padded.x);
  SDL_FreeSurface(rendered);
  if (!copied) return false;
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexSubImage2D(GL_TEXTURE_2D, 0, corner.x, corner.y, padded.x, padded.y, GL_RED,
                  GL_UNSIGNED_BYTE, scratch_.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  at = corner + Vec2Int(kPadding);
  ++made_;
  return true;
}

// Shelves of lines about as tall as each other, filled from the left.
bool GlTextCache::Place(Vec2Int size, Vec2Int& at) {
  if (size.x > atlas_.x) return false;
  for (Shelf& shelf : shelves_) {
    if (shelf.height < size.y || shelf.height > size.y + size.y / 4 + 2) continue;
    if (shelf.x + size.x > atlas_.x) continue;
    at = {shelf.x, shelf.y};
    shelf.x += size.x;
    return true;
  }
  const int y = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
  if (y + size.y > atlas_.y) return false;
  shelves_.push_back({y, size.y, size.x});
  at = {0, y};
  return true;
}

void GlTextCache::Empty(bool grow) {
  if (grow) {
    (atlas_.x <= atlas_.y ? atlas_.x : atlas_.y) *= 2;
    atlas_ = glm::min(atlas_, Vec2Int(maxSide_));
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_.x, atlas_.y, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  }
  lines_.clear();
  shelves_.clear();
  ++generation_;
  emptiedFrame_ = frame_;
}

void GlTextCache::EndFrame() {
  ++frame_;
  // Words not asked for lately need no watching.
  if (frame_ % 60 != 0) return;
  std::erase_if(motion_, [this](const auto& entry) { return entry.second.frame < frame_ - 2; });
}

}  // namespace unpark
