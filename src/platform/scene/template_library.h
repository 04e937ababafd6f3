#pragma once

// The scene's template objects by name: the car and obstacle templates the pools copy.
// A scene service; the templates themselves are objects of the scene (made with
// `Scene::CreateTemplate`) and live as long as it does.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace unpark {

class GameObject;
class Scene;

class TemplateLibrary {
 public:
  virtual ~TemplateLibrary() = default;  // a scene service is looked up by its dynamic type

  // The library of a scene, or null when the scene has none.
  static TemplateLibrary* Of(const Scene& scene);

  // Files `original` under `name`; a template already filed under that name is replaced.
  void Add(std::string name, GameObject& original);
  // The template filed under `name`, or null.
  GameObject* Find(std::string_view name) const;

  int Count() const { return static_cast<int>(templates_.size()); }
  // Every name, sorted, for messages and tools.
  std::vector<std::string> Names() const;

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>{}(name);
    }
  };
  std::unordered_map<std::string, GameObject*, NameHash, std::equal_to<>> templates_;
};

}  // namespace unpark
