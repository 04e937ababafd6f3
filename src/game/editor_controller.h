#pragma once

// The level editor's hands: clicks and keys on the editor's window turned into edits of a
// LevelEditor, and the editor's picture (the lot seen from above, the pieces to choose
// from, the status line and the solver's verdict) as flat draw items. It holds no window:
// a test feeds it clicks and keys and reads the level and the verdict back.
//
// The window is laid out from the top: the lot with its first row at the top, as the game's
// camera shows it, as large as fits above the rest; a row of
// buttons, one per piece kind (cars first, then obstacles); the status line; the verdict.
// A left click on a button picks that kind, on a cell places the chosen piece there; a
// right click takes off the piece under it. Keys: 1-9 pick a kind, R turns the piece
// under the pointer (or, over a free cell, the piece about to be placed), Delete takes it
// off, S saves.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "level/level_editor.h"
#include "platform/gl/ui_draw_list.h"
#include "solver/level_verdict.h"

namespace unpark {

class ObstacleTemplates;

enum class EditorKey { kTurn, kDelete, kSave, kPlay };

// The editor's colours, as `ui/editor.json` gives them.
struct EditorLook {
  static constexpr const char* kFile = "ui/editor.json";
  std::vector<Color> carColors{Color::White()};  // each car its own, in turn
  Color obstacleColor = Color::White();
  Color freeCell = Color::White();
  Color hoverCell = Color::White();
  Color button = Color::White();
  Color chosenButton = Color::White();
  Color text = Color::White();

  // None with every problem in `errors` when the text is not a whole look.
  static std::optional<EditorLook> Parse(std::string_view text, std::vector<AssetProblem>& errors);
};

class EditorController {
 public:
  // `editor` and `templates` must outlive the controller; `file` is where S saves.
  EditorController(LevelEditor& editor, const ObstacleTemplates& templates,
                   std::filesystem::path file);

  // The window's drawable size in pixels; the layout follows it.
  void SetScreen(Vec2Int size) { screen_ = size; }
  void SetLook(EditorLook look) { look_ = std::move(look); }

  // Positions in pixels from the bottom-left corner, as the window reports them.
  void Click(Vec2 at);
  void RightClick(Vec2 at);
  void Hover(Vec2 at) { pointer_ = at; }
  // Picks the `number`th kind (from 1), when there is one.
  void PickNumber(int number);
  void Press(EditorKey key);

  // The cell under `at`, if any; the middle of a cell and of the `index`th kind's button.
  std::optional<Vec2Int> CellAt(Vec2 at) const;
  Vec2 CellCenter(Vec2Int cell) const;
  Vec2 ButtonCenter(int index) const;
  // The kind a click places, and the turn it is placed with.
  const std::string& Chosen() const { return kinds_[chosen_].name; }
  int ChosenAngle() const { return angle_; }
  const std::string& Status() const { return status_; }
  const std::vector<std::string>& VerdictLines() const { return verdict_; }
  // Set once P asked for the saved level to be played.
  bool PlayAsked() const { return playAsked_; }
  // Whether the editor may end now (Esc, or the window closed): yes when every edit is
  // saved; with unsaved edits the first asking only warns, and asking again ends it.
  bool MayQuit();
  const LevelEditor& Editor() const { return editor_; }

  void Paint(UiDrawList& out) const;

 private:
  struct Kind {
    std::string name;
    bool car = false;
  };
  struct Layout {
    float cell = 0.0f;
    Vec2 lotMin{0.0f};
    Vec2 buttonsMin{0.0f};
    float buttonWidth = 0.0f;
    float buttonHeight = 0.0f;
    float lineHeight = 0.0f;
  };
  Layout Arrange() const;
  std::optional<int> ButtonAt(Vec2 at) const;
  Vec2 ButtonMin(const Layout& layout, int index) const;
  Vec2 CellMin(const Layout& layout, Vec2Int cell) const;
  void Judge();
  void Report(EditResult result, const std::string& done);
  void PaintLot(const Layout& layout, UiDrawList& out) const;
  void PaintText(const Layout& layout, UiDrawList& out) const;

  LevelEditor& editor_;
  const ObstacleTemplates& templates_;
  std::filesystem::path file_;
  std::vector<Kind> kinds_;
  int chosen_ = 0;
  int angle_ = 0;
  Vec2Int screen_{540, 960};
  Vec2 pointer_{-1.0f};
  std::string status_;
  std::vector<std::string> verdict_;
  bool playAsked_ = false;
  EditorLook look_;
  bool unsaved_ = false;
  bool quitWarned_ = false;
};

}  // namespace unpark
