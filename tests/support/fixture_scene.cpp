/*
 * Reads a JSON fixture as text and hands it to the template builder, which makes the objects in
 * the caller's scene. Scene fixtures return their problems in the result, while template fixtures
 * throw the first one. A file that cannot be opened is recorded as an ordinary problem, so callers
 * meet it the same way as a bad field.
 */
#include "support/fixture_scene.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/ui/event_system.h"
#include "scene_data/component_factory.h"
#include "scene_data/template_builder.h"

namespace unpark {

std::filesystem::path FixturesDirectory() {
  return UNPARK_TEST_FIXTURES;
}

std::string FixtureLoad::FirstProblem() const {
  return errors.empty() ? "" : errors[0].Format();
}

GameObject& FixtureLoad::Root(std::string_view name) const {
  for (GameObject* root : roots) {
    if (root->name() == name) return *root;
  }
  throw std::runtime_error("the fixture has no root object named " + std::string(name));
}

namespace {

std::optional<std::string> ReadFixture(const std::string& file, std::vector<AssetProblem>& errors) {
  std::ifstream in(FixturesDirectory() / file, std::ios::binary);
  if (!in) {
    errors.push_back({file, "", "no such fixture in " + FixturesDirectory().string()});
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

FixtureLoad LoadFixture(Scene& scene, std::string_view file, const LevelAssets* assets) {
  FixtureLoad load;
  const std::string name(file);
  const std::optional<std::string> text = ReadFixture(name, load.errors);
  // With no text the builder never runs: roots stays empty and the recorded problem makes ok()
  // false.
  if (!text) return load;
  ComponentFactory::SceneContext context{assets, EventSystem::Of(scene), nullptr};
  load.roots = TemplateBuilder(scene).BuildScene(*text, name, context, load.errors);
  return load;
}

GameObject& LoadTemplateFixture(Scene& scene, std::string_view file) {
  std::vector<AssetProblem> errors;
  const std::string name(file);
  GameObject* made = nullptr;
  if (const std::optional<std::string> text = ReadFixture(name, errors))
    made = TemplateBuilder(scene).Build(*text, name, errors);
  // The file name serves as the message when the builder returns null without listing a problem,
  // so errors[0] is not read from an empty vector.
  if (!made) throw std::runtime_error(errors.empty() ? name : errors[0].Format());
  return *made;
}

}  // namespace unpark
