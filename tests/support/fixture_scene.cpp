#include "support/fixture_scene.h"

#include <fstream>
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

FixtureLoad LoadFixture(Scene& scene, std::string_view file, const LevelAssets* assets) {
  FixtureLoad load;
  const std::string name(file);
  std::ifstream in(FixturesDirectory() / name, std::ios::binary);
  if (!in) {
    load.errors.push_back({name, "", "no such fixture in " + FixturesDirectory().string()});
    return load;
  }
  std::ostringstream text;
  text << in.rdbuf();
  ComponentFactory::SceneContext context{assets, EventSystem::Of(scene), nullptr};
  load.roots = TemplateBuilder(scene).BuildScene(text.str(), name, context, load.errors);
  return load;
}

}  // namespace unpark
