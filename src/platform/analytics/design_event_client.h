#pragma once

// The design-event analytics client: design events made of a name and one float. A scene
// service.

#include <string_view>

namespace unpark {

class Scene;

class DesignEventClient {
 public:
  virtual ~DesignEventClient() = default;

  virtual void Initialize() = 0;
  virtual void NewDesignEvent(std::string_view name, float value) = 0;

  static DesignEventClient* Of(const Scene& scene);
};

}  // namespace unpark
