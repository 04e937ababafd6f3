/*
 * Keeps non-owning pointers to template objects by name, and is itself reached as a service of the
 * scene.
 */
#include "platform/scene/template_library.h"

#include <algorithm>

#include "platform/scene/scene.h"

namespace unpark {

TemplateLibrary* TemplateLibrary::Of(const Scene& scene) {
  return scene.FindService<TemplateLibrary>();
}

void TemplateLibrary::Add(std::string name, GameObject& original) {
  templates_[std::move(name)] = &original;
}

GameObject* TemplateLibrary::Find(std::string_view name) const {
  const auto it = templates_.find(name);
  return it == templates_.end() ? nullptr : it->second;
}

std::vector<std::string> TemplateLibrary::Names() const {
  std::vector<std::string> names;
  names.reserve(templates_.size());
  for (const auto& entry : templates_) names.push_back(entry.first);
  // A hash map has no fixed order, so sorting makes the list depend on the names alone.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace unpark
