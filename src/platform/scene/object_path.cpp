/*
 * Turns a path of child names into an object by walking down, and an object into a path by
 * climbing its parents. PathFromRoot's result starts with the root's own name, which FindByPath
 * from that root does not expect.
 */
#include "platform/scene/object_path.h"

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

namespace unpark {

GameObject* FindByPath(GameObject& from, std::string_view path) {
  GameObject* object = &from;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    Transform* child = name.empty() ? nullptr : object->transform().Find(name);
    if (!child) return nullptr;
    object = &child->gameObject();
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // The empty rest would otherwise end the loop and return the child as found.
    if (slash != std::string_view::npos && path.empty()) return nullptr;  // "Body/"
  }
  return object;
}

std::string PathFromRoot(const GameObject& object) {
  std::string path = object.name();
  for (const Transform* up = object.transform().parent(); up; up = up->parent())
    path = up->gameObject().name() + "/" + path;
  return path;
}

}  // namespace unpark
