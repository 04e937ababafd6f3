#pragma once

// Initialises the ads SDK when the scene starts and logs the readiness of each mediated
// network adapter. Nothing waits for it: adverts may be requested before it answers.

#include "platform/scene/component.h"

namespace unpark {

class MediationNetworkManager final : public ComponentOf<MediationNetworkManager> {
 public:
  void Start() override;
};

}  // namespace unpark
