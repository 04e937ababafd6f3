#pragma once

// The level editor in a window: the shipped assets' piece kinds on a lot seen from above,
// edited with the mouse and keys through an EditorController, drawn with the game's own
// renderer as flat rectangles and text. S saves the level file; P saves it and ends the
// editor asking for the saved level to be played; Esc or closing the window ends it (with
// unsaved edits, only when asked twice).

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/types.h"
#include "level/asset_problem.h"

namespace unpark {

struct EditorWindowOptions {
  std::filesystem::path assetsDir;
  std::filesystem::path file;  // opened when it exists, written by S
  Vec2Int lot{6, 6};           // the size of a new lot
  Vec2Int size{540, 960};      // the window, in pixels
  std::filesystem::path font = "fonts/DejaVuSans.ttf";
  std::filesystem::path boldFont = "fonts/DejaVuSans-Bold.ttf";
};

struct EditorRun {
  std::string error;                   // why the editor did not open, if it did not
  std::vector<AssetProblem> problems;  // broken assets or a level file the game refuses
  bool playAsked = false;              // ended with P: the saved file is to be played
};

// Runs the editor until the player ends it.
EditorRun RunLevelEditor(const EditorWindowOptions& options);

}  // namespace unpark
