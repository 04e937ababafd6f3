/*
 * Turns pointer positions and keys into edits of a LevelEditor and paints the outcome as flat
 * rectangles and text. Hit tests and painting use the same layout, which Arrange works out afresh
 * from the screen size, so what is hit matches what is drawn. Edits go to the editor, and Report
 * takes their results: it sets the status line and, after a successful edit, marks the level
 * unsaved and has it judged again. Painting only reads this state, so the solver does not run for
 * every frame.
 */
#include "game/editor_controller.h"

#include <algorithm>
#include <utility>

#include "level/json_asset_reader.h"
#include "solver/obstacle_templates.h"

namespace unpark {
namespace {

// The axis a car at `angle` drives along, drawn on its anchor cell.
const char* Axis(int angle) {
  return angle % 180 == 0 ? "↕" : "↔";
}

// Between the window's edge, the lot, the buttons and the text, in pixels.
constexpr float kMargin = 8.0f;

bool Inside(Vec2 at, Vec2 min, Vec2 max) {
  return at.x >= min.x && at.y >= min.y && at.x < max.x && at.y < max.y;
}

}  // namespace

std::optional<EditorLook> EditorLook::Parse(std::string_view text,
                                            std::vector<AssetProblem>& errors) {
  JsonAssetReader json(kFile, errors);
  // Only errors counted after this point fail the look. Reading goes on past a bad field, so one
  // pass can report several.
  const std::size_t before = json.errorCount();
  const std::optional<JsonAssetReader::Json> root = json.ParseObject(text);
  if (!root) return std::nullopt;
  EditorLook look;
  // The default holds one white; without this the file's colours would follow it instead of
  // replacing it.
  look.carColors.clear();
  if (const JsonAssetReader::Json* cars = json.Array(*root, "", "carColors")) {
    for (std::size_t i = 0; i < cars->size(); ++i)
      if (auto color = json.Colour((*cars)[i], JsonAssetReader::Join("/carColors", i)))
        look.carColors.push_back(*color);
    // PaintLot takes a car's index modulo the number of colours, so an empty list must not get
    // through: it would divide by zero.
    if (cars->empty()) json.Error("/carColors", "needs at least one colour");
  }
  const std::pair<const char*, Color*> fields[] = {
      {"obstacleColor", &look.obstacleColor}, {"freeCell", &look.freeCell},
      {"hoverCell", &look.hoverCell},         {"button", &look.button},
      {"chosenButton", &look.chosenButton},   {"text", &look.text}};
  for (const auto& [key, color] : fields) {
    if (const JsonAssetReader::Json* value = json.Member(*root, "", key))
      if (auto read = json.Colour(*value, JsonAssetReader::Join("", key))) *color = *read;
  }
  if (json.errorCount() != before) return std::nullopt;
  return look;
}

EditorController::EditorController(LevelEditor& editor, const ObstacleTemplates& templates,
                                   std::filesystem::path file)
    : editor_(editor), templates_(templates), file_(std::move(file)) {
  const LevelDatabase& db = editor.Kinds();
  // Cars go in before obstacles, and the index in this list plus one is the number on the button
  // and the key that picks it.
  for (int i = 0; i < db.MovableObjectsCount(); ++i)
    kinds_.push_back({db.GetMovableObject(i)->name, true});
  for (int i = 0; i < db.ObstaclesCount(); ++i) kinds_.push_back({db.GetObstacle(i)->name, false});
  // A nameless entry keeps index 0 valid for Chosen and the count in Arrange above zero; Click
  // places nothing while it is chosen.
  if (kinds_.empty()) kinds_.push_back({"", true});
  status_ = "placing " + Chosen();
  Judge();
}

// Works from the bottom edge upwards, as y grows upwards. At 540 by 960 a line is 24 high and the
// buttons 48; they start at 188 (180 of text plus the margin) and the lot's room at 244. That room
// is 524 by 708, so a 6 by 6 lot gets cells of about 87.3, limited by the width, and its lower
// edge is centred to 336.
EditorController::Layout EditorController::Arrange() const {
  Layout l;
  const Vec2 screen(screen_);
  const float margin = kMargin;
  l.lineHeight = std::max(14.0f, screen.y / 40.0f);
  l.buttonHeight = 2.0f * l.lineHeight;
  // Beneath the buttons: the status line and up to six lines of verdict.
  const float text_block = 7.5f * l.lineHeight;
  l.buttonsMin = {margin, text_block + margin};
  const auto count = static_cast<float>(kinds_.size());
  l.buttonWidth = (screen.x - margin * (count + 1.0f)) / count;
  const float lot_bottom = l.buttonsMin.y + l.buttonHeight + margin;
  const Vec2 room(screen.x - 2.0f * margin, screen.y - lot_bottom - margin);
  const Vec2 lot(editor_.Size());
  // At least one pixel, even when the window leaves no room, because CellAt divides by it.
  l.cell = std::max(1.0f, std::min(room.x / lot.x, room.y / lot.y));
  l.lotMin = {(screen.x - l.cell * lot.x) / 2.0f, lot_bottom + (room.y - l.cell * lot.y) / 2.0f};
  return l;
}

std::optional<Vec2Int> EditorController::CellAt(Vec2 at) const {
  const Layout l = Arrange();
  const Vec2 local = (at - l.lotMin) / l.cell;
  // Tested before the cast, which rounds towards zero: -0.5 would otherwise become cell 0.
  if (local.x < 0.0f || local.y < 0.0f) return std::nullopt;
  const Vec2Int from_bottom(static_cast<int>(local.x), static_cast<int>(local.y));
  if (from_bottom.x >= editor_.Size().x || from_bottom.y >= editor_.Size().y) return std::nullopt;
  // Rows count from the top while pixels count from the bottom: with six rows, the lowest one on
  // screen is row 5. CellMin makes the same flip back.
  return Vec2Int(from_bottom.x, editor_.Size().y - 1 - from_bottom.y);
}

Vec2 EditorController::CellCenter(Vec2Int cell) const {
  const Layout l = Arrange();
  return CellMin(l, cell) + Vec2(0.5f * l.cell);
}

Vec2 EditorController::CellMin(const Layout& layout, Vec2Int cell) const {
  // Row 0 at the top, as the game's camera shows the lot.
  return layout.lotMin +
         Vec2(static_cast<float>(cell.x), static_cast<float>(editor_.Size().y - 1 - cell.y)) *
             layout.cell;
}

Vec2 EditorController::ButtonMin(const Layout& layout, int index) const {
  return {layout.buttonsMin.x + static_cast<float>(index) * (layout.buttonWidth + kMargin),
          layout.buttonsMin.y};
}

Vec2 EditorController::ButtonCenter(int index) const {
  const Layout l = Arrange();
  return ButtonMin(l, index) + Vec2(l.buttonWidth, l.buttonHeight) * 0.5f;
}

std::optional<int> EditorController::ButtonAt(Vec2 at) const {
  const Layout l = Arrange();
  for (int i = 0; i < static_cast<int>(kinds_.size()); ++i) {
    const Vec2 min = ButtonMin(l, i);
    if (Inside(at, min, min + Vec2(l.buttonWidth, l.buttonHeight))) return i;
  }
  return std::nullopt;
}

void EditorController::Click(Vec2 at) {
  // Kept so that a key pressed next acts where the click was, even if no move follows.
  pointer_ = at;
  if (const std::optional<int> button = ButtonAt(at)) {
    PickNumber(*button + 1);
    return;
  }
  const std::optional<Vec2Int> cell = CellAt(at);
  if (!cell || Chosen().empty()) return;
  const EditResult result = kinds_[chosen_].car ? editor_.PlaceCar(Chosen(), *cell, angle_)
                                                : editor_.PlaceObstacle(Chosen(), *cell, angle_);
  Report(result, "placed " + Chosen());
}

void EditorController::RightClick(Vec2 at) {
  // Must come before Press, which finds its cell from pointer_.
  pointer_ = at;
  Press(EditorKey::kDelete);
}

void EditorController::PickNumber(int number) {
  // Numbers without a kind are dropped, so chosen_ stays within kinds_.
  if (number < 1 || number > static_cast<int>(kinds_.size())) return;
  chosen_ = number - 1;
  status_ = "placing " + Chosen();
}

void EditorController::Press(EditorKey key) {
  const std::optional<Vec2Int> cell = CellAt(pointer_);
  switch (key) {
    case EditorKey::kTurn:
      // Over a piece this is an edit. Over a free cell or off the lot it only changes the angle
      // for the next piece (270 goes back to 0), so nothing becomes unsaved and no new verdict is
      // needed.
      if (cell && editor_.PieceAt(*cell)) {
        Report(editor_.Turn(*cell), "turned");
      } else {
        angle_ = (angle_ + 90) % 360;
        status_ = "placing " + Chosen() + " turned " + std::to_string(angle_);
      }
      break;
    case EditorKey::kDelete:
      if (cell) Report(editor_.Delete(*cell), "deleted");
      break;
    case EditorKey::kSave:
    case EditorKey::kPlay: {
      std::string error;
      // A failed save leaves unsaved_ as it was and never reaches playAsked_, so the editor stays
      // open with the edits.
      if (!editor_.Save(file_, error)) {
        status_ = "not saved: " + error;
        break;
      }
      status_ = "saved " + file_.filename().string();
      unsaved_ = false;
      if (key == EditorKey::kPlay) playAsked_ = true;
      break;
    }
  }
}

// A warning holds until the next successful edit, when Report clears quitWarned_ and the first
// asking warns again.
bool EditorController::MayQuit() {
  if (!unsaved_ || quitWarned_) return true;
  quitWarned_ = true;
  status_ = "unsaved edits: S saves, Esc again quits without saving";
  return false;
}

void EditorController::Report(EditResult result, const std::string& done) {
  if (result != EditResult::kDone) {
    status_ = EditResultText(result);
    return;
  }
  status_ = done;
  unsaved_ = true;
  quitWarned_ = false;
  Judge();
}

void EditorController::Judge() {
  verdict_ = JudgeLevel(editor_.GetLevel(), templates_).Lines();
}

void EditorController::Paint(UiDrawList& out) const {
  const Layout l = Arrange();
  PaintLot(l, out);
  for (int i = 0; i < static_cast<int>(kinds_.size()); ++i) {
    UiDrawRect button;
    button.min = ButtonMin(l, i);
    button.max = button.min + Vec2(l.buttonWidth, l.buttonHeight);
    button.color = i == chosen_ ? look_.chosenButton : look_.button;
    button.cornerRadius = 6.0f;
    out.Add(button);
    // The key above, the kind's name below.
    UiDrawText label;
    label.text = std::to_string(i + 1);
    label.center = {(button.min.x + button.max.x) * 0.5f, button.max.y - 0.6f * l.lineHeight};
    label.pixelHeight = l.lineHeight * 0.7f;
    label.color = look_.text;
    label.bold = true;
    out.Add(label);
    label.text = kinds_[i].name;
    label.center.y = button.min.y + 0.55f * l.lineHeight;
    // Long names shrink to fit the button: 20 characters on one 125 wide get 1.6 * 125 / 20 = 10
    // pixels, not the 13.2 that a line height of 24 would give.
    label.pixelHeight = std::min(l.lineHeight * 0.55f,
                                 1.6f * l.buttonWidth / static_cast<float>(label.text.size()));
    label.bold = false;
    out.Add(label);
  }
  PaintText(l, out);
}

void EditorController::PaintLot(const Layout& l, UiDrawList& out) const {
  const Level& level = editor_.GetLevel();
  const std::optional<Vec2Int> hover = CellAt(pointer_);
  for (int y = 0; y < editor_.Size().y; ++y) {
    for (int x = 0; x < editor_.Size().x; ++x) {
      const Vec2Int cell(x, y);
      UiDrawRect rect;
      rect.min = CellMin(l, cell) + Vec2(1.0f);
      rect.max = rect.min + Vec2(l.cell - 2.0f);
      rect.color = hover == cell ? look_.hoverCell : look_.freeCell;
      // A piece's colour replaces the hover colour, so hovering shows on free cells only. Car
      // colours repeat: with three of them, index 4 takes colour 1.
      if (const std::optional<LevelEditor::Piece> piece = editor_.PieceAt(cell))
        rect.color =
            piece->car
                ? look_.carColors[static_cast<std::size_t>(piece->index) % look_.carColors.size()]
                : look_.obstacleColor;
      out.Add(rect);
    }
  }
  // Each piece's anchor carries its number (cars) and the axis it drives along.
  for (std::size_t i = 0; i < level.movableObjects.size(); ++i) {
    const MovableObjectData& car = level.movableObjects[i];
    UiDrawText mark;
    mark.text = std::to_string(i) + Axis(car.angle);
    mark.center = CellMin(l, car.position) + Vec2(0.5f * l.cell);
    mark.pixelHeight = std::min(l.cell * 0.45f, 28.0f);
    mark.color = look_.text;
    mark.bold = true;
    out.Add(mark);
  }
}

void EditorController::PaintText(const Layout& l, UiDrawList& out) const {
  std::vector<std::string> lines{status_};
  lines.insert(lines.end(), verdict_.begin(), verdict_.end());
  // At 960 high the lines sit at 164, 140 and so on down to 20, which makes seven: the status and
  // six of the verdict. Further lines would fall below the window and are dropped.
  float y = l.buttonsMin.y - l.lineHeight;
  for (const std::string& line : lines) {
    if (y < 0.0f) break;
    UiDrawText text;
    text.text = line;
    text.center = {static_cast<float>(screen_.x) / 2.0f, y};
    text.pixelHeight = l.lineHeight * 0.8f;
    text.color = look_.text;
    text.boxWidth = static_cast<float>(screen_.x) - 16.0f;
    out.Add(text);
    y -= l.lineHeight;
  }
}

}  // namespace unpark
