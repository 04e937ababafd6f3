/*
 * Runs the editor from loading to its last frame. Assets, look, level, window and renderer are set
 * up in that order, and the first that fails ends the run with an error in the returned EditorRun.
 * After that a loop passes pointer, key and quit events to the EditorController, gives it the
 * window's size and has the renderer draw, with the controller's Paint as its top layer. The loop
 * ends once a save for play has succeeded or MayQuit agrees.
 */
#include "game/editor_window.h"

#include <chrono>
#include <optional>
#include <thread>

#include "game/editor_controller.h"
#include "level/level_editor.h"
#include "platform/gl/gl_renderer.h"
#include "platform/scene/scene.h"
#include "platform/scene/template_library.h"
#include "platform/sdl/sdl_window.h"
#include "scene_data/asset_file.h"
#include "scene_data/game_assets_loader.h"
#include "solver/obstacle_templates.h"

namespace unpark {
namespace {

// What a key does in the editor; false once it ends the editor.
bool HandleKey(char key, EditorController& controller) {
  if (key >= '1' && key <= '9') controller.PickNumber(key - '0');
  if (key == 'r') controller.Press(EditorKey::kTurn);
  if (key == '\b' || key == 'd') controller.Press(EditorKey::kDelete);
  if (key == 's') controller.Press(EditorKey::kSave);
  if (key == 'p') controller.Press(EditorKey::kPlay);
  // PlayAsked turns true only after a successful save, so P with a failed save keeps the editor
  // open.
  return !controller.PlayAsked();
}

}  // namespace

EditorRun RunLevelEditor(const EditorWindowOptions& options) {
  EditorRun run;
  // The kinds and the obstacles' motion as the game itself reads them; the scene they
  // were read into is never started.
  Scene assets_scene;
  GameAssets assets = GameAssetsLoader::Load(options.assetsDir, assets_scene);
  if (!assets.ok()) {
    run.problems = std::move(assets.errors);
    run.error = "the assets are broken";
    return run;
  }
  // Refers into assets, which therefore has to stay alive as long as the editor uses the kinds.
  const LevelDatabase& kinds = assets.levels->levelDatabase;
  const ObstacleTemplates templates =
      ObstacleTemplates::From(*TemplateLibrary::Of(assets_scene), kinds);
  std::optional<EditorLook> look;
  if (const auto text = AssetFile::Read(options.assetsDir, EditorLook::kFile,
                                        "the editor's colours", run.problems))
    look = EditorLook::Parse(*text, run.problems);
  if (!look) {
    run.error = "the editor's assets are broken";
    return run;
  }
  // With an error code, exists does not throw; a path that cannot be checked counts as absent, and
  // a new lot is begun.
  std::error_code missing;
  std::optional<LevelEditor> editor = std::filesystem::exists(options.file, missing)
                                          ? LevelEditor::Open(options.file, kinds, run.problems)
                                          : LevelEditor::Empty(kinds, options.lot, run.problems);
  // A new lot's problem is with the size asked for, not with any file.
  for (AssetProblem& problem : run.problems)
    if (problem.file.empty()) problem.file = "--lot";
  if (!editor) {
    run.error = "the level cannot be edited";
    return run;
  }
  WindowConfig config;
  config.title = "Unpark level editor";
  config.size = options.size;
  config.editing = true;
  SdlWindow::Opened window = SdlWindow::Open(config);
  if (!window.window) {
    run.error = window.error;
    return run;
  }
  std::string error;
  std::unique_ptr<GlRenderer> renderer = GlRenderer::Create(
      {options.assetsDir / options.font, options.assetsDir / options.boldFont}, error);
  if (!renderer) {
    run.error = "the renderer cannot start: " + error;
    return run;
  }
  EditorController controller(*editor, templates, options.file);
  controller.SetLook(std::move(*look));
  // The layer keeps a reference to controller, so the renderer must not draw once controller is
  // gone.
  renderer->SetTopLayer([&controller](UiDrawList& out) { controller.Paint(out); });
  // The renderer draws an empty scene: the editor's picture is all its top layer.
  Scene canvas;
  bool running = true;
  std::vector<WindowEvent> events;
  while (running) {
    events.clear();
    window.window->PollEvents(events);
    for (const WindowEvent& event : events) {
      switch (event.kind) {
        case WindowEventKind::kPointerDown:
          controller.Click(event.position);
          break;
        case WindowEventKind::kPointerMove:
        case WindowEventKind::kPointerDrag:
          controller.Hover(event.position);
          break;
        case WindowEventKind::kSecondaryDown:
          controller.RightClick(event.position);
          break;
        case WindowEventKind::kKey:
          // HandleKey stands first so that the key is handled in any case, and the && keeps a stop
          // from an earlier event of the same batch from being undone.
          running = HandleKey(event.key, controller) && running;
          break;
        case WindowEventKind::kBackKey:
        case WindowEventKind::kQuit:
          if (controller.MayQuit()) running = false;
          break;
        default:
          break;
      }
    }
    // Read after the events, so a click is matched against the layout that was last painted, not
    // against a new size.
    const Vec2Int size = window.window->drawableSize();
    controller.SetScreen(size);
    renderer->SetViewport(size);
    renderer->Draw(canvas);
    window.window->SwapBuffers();
    // Without vsync the swap may return at once; the pause holds the loop to about 60 turns a
    // second (1000 / 16 = 62.5).
    if (!window.window->vsync()) std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  run.playAsked = controller.PlayAsked();
  return run;
}

}  // namespace unpark
