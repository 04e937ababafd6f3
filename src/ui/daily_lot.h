#pragma once

// The lot of the day: a level made by the generator from the date, the same for every
// player on that day and made on the phone, with no network. The start screen's DAILY
// button plays it away from the sequence (as a won level is played again), with no reward;
// its best and stars are kept under the date ("DailyBest_20270102", "DailyStars_20270102").
//
// The date is the UTC day as yyyymmdd, which is also the generator's seed; the runner can
// set it so that a run is the same on any day.

#include <functional>
#include <optional>
#include <string>

#include "core/types.h"
#include "level/level.h"
#include "platform/scene/component.h"
#include "platform/scene/component_fields.h"

namespace unpark {

class Text;

class DailyLot final : public ComponentOf<DailyLot> {
 public:
  static const ComponentFields& Fields();

  // Scene data: what the generator is asked for, and the HUD's label while the lot is
  // played ("{date}": the day as YYYY-MM-DD).
  Vec2Int size{6, 6};
  int cars = 6;
  int minMoves = 0;
  int steps = 600;         // changes the generator tries, at most
  int maxStates = 20'000;  // states per solve while generating
  std::string levelLabel = "DAILY {date}";
  Text* bestText = nullptr;  // the day's stars on the button; empty until it is won
  std::string starLit = "\u2605";
  std::string starUnlit = "\u2606";

  // Makes the lot of the day seeded `seed`; none when no winnable lot was found. The
  // wiring answers it from the generator.
  std::function<std::optional<Level>(const DailyLot&, unsigned seed)> generate;

  // The day as yyyymmdd: the one set, else today's UTC date.
  int Date() const;
  // Sets the day (yyyymmdd); 0 goes back to the clock.
  void SetDate(int yyyymmdd) { date_ = yyyymmdd; }
  // The lot of the day, made on first asking; none when it cannot be made.
  const Level* Today();
  // Plays the lot of the day; nothing while input is closed (the start screen still
  // coming in).
  void Play();

  void Update() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  void ShowBest();

  int date_ = 0;
  std::optional<Level> level_;
  int levelDate_ = 0;
  int shownDate_ = -1;
  std::string shown_;
};

}  // namespace unpark
