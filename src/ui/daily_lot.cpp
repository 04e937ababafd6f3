/*
 * Keeps one generated level for the current date and starts it outside the level sequence on
 * request. Play() takes the level from Today(), tells the move counter which key holds its best,
 * then hands it to the panel, while Update() refreshes the stars from the stored best. Callers get
 * a pointer into `level_`, so Today() does not replace the lot while it is being played.
 */
#include "ui/daily_lot.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "flow/game_settings_prefs.h"
#include "flow/level_bests.h"
#include "input/ui_touch_handler.h"
#include "level/level_controller.h"
#include "platform/log/debug_log.h"
#include "platform/scene/clone_map.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/text.h"
#include "ui/level_select_panel.h"
#include "ui/move_counter.h"

namespace unpark {
namespace {

int UtcToday() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  // tm_year counts from 1900 and tm_mon from 0: 127, 0 and 2 give 20270000 + 100 + 2 = 20270102.
  return (utc.tm_year + 1900) * 10000 + (utc.tm_mon + 1) * 100 + utc.tm_mday;
}

std::string ShownDate(int yyyymmdd) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", yyyymmdd / 10000, yyyymmdd / 100 % 100,
                yyyymmdd % 100);
  return text;
}

}  // namespace

int DailyLot::Date() const {
  return date_ > 0 ? date_ : UtcToday();
}

const Level* DailyLot::Today() {
  const int date = Date();
  if (level_ && levelDate_ == date) return &*level_;
  // The lot on the field stays as it is until it is left.
  if (level_ && LevelController::PlayingAside() && LevelController::CurrentLevel() == &*level_)
    return nullptr;
  // When generation fails `level_` stays empty, so the check at the top misses and the next call
  // tries again, even for the same date.
  level_.reset();
  levelDate_ = date;
  if (generate) level_ = generate(*this, static_cast<unsigned>(date));
  if (!level_) Debug::LogError("Daily: no lot could be made for " + ShownDate(date));
  return level_ ? &*level_ : nullptr;
}

void DailyLot::Play() {
  // Until the start screen has come in, the sequence's own level is still being laid out
  // on the field; input opens once it has.
  if (!UITouchHandler::Enabled()) return;
  auto* player = scene().FindObjectOfType<LevelSelectPanel>(true);
  const Level* level = Today();
  if (!player || !level) return;
  // The key uses `levelDate_`, not Date(), so the best is kept under the day this lot was made for
  // even if the UTC day turns meanwhile.
  if (auto* counter = scene().FindObjectOfType<MoveCounter>(true))
    counter->KeepBestOf(*level, BestKeys::OfDaily(levelDate_));
  std::string label = levelLabel;
  if (const std::size_t at = label.find("{date}"); at != std::string::npos)
    label.replace(at, 6, ShownDate(levelDate_));
  player->PlayAside(*level, label, false);
}

void DailyLot::Update() {
  ShowBest();
}

void DailyLot::ShowBest() {
  const PreferenceStore* store = GameSettingsPrefs::Store();
  if (!bestText || !store) return;
  // Looked up by date alone, so the stars can show without generating the lot.
  const std::optional<LevelBest> best = LevelBests::Of(*store, BestKeys::OfDaily(Date()));
  std::string text;
  // With no stored best the loop never runs and the text stays empty; with 2 stars, i = 0 and 1
  // add `starLit` and the rest up to kMaxStars add `starUnlit`.
  for (int i = 0; best && i < LevelBests::kMaxStars; ++i)
    text += i < best->stars ? starLit : starUnlit;
  // The label's own text is compared too, so a change made to it elsewhere is overwritten on the
  // next update.
  if (text == shown_ && bestText->text == text) return;
  shown_ = text;
  bestText->text = text;
}

void DailyLot::RemapReferences(const CloneMap& map) {
  map.Remap(bestText);
}

// ---- Scene data ----

const ComponentFields& DailyLot::Fields() {
  using D = DailyLot;
  static const ComponentFields fields{
      field::Pixels("size", &D::size)
          .Must([](Vec2Int s) { return s.x >= 3 && s.y >= 3 && s.x <= 12 && s.y <= 12; },
                "size must be from 3x3 to 12x12"),
      field::Int("cars", &D::cars).Must([](int n) { return n > 0; }, "cars must be at least 1"),
      field::Int("minMoves", &D::minMoves)
          .Must([](int n) { return n >= 0; }, "minMoves must not be negative"),
      field::Int("steps", &D::steps)
          .Must([](int n) { return n >= 0; }, "steps must not be negative"),
      field::Int("maxStates", &D::maxStates)
          .Must([](int n) { return n > 0; }, "maxStates must be at least 1"),
      field::Text("levelLabel", &D::levelLabel),
      field::Reference("bestText", &D::bestText),
      field::Text("starLit", &D::starLit),
      field::Text("starUnlit", &D::starUnlit),
  };
  return fields;
}

}  // namespace unpark
