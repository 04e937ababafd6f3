/*
 * Stores the sound settings as a service of the scene, in a heap object that the given settings
 * are moved into, and looks them up again.
 */
#include "platform/audio/sound_settings.h"

#include <memory>
#include <utility>

#include "platform/scene/scene.h"

namespace unpark {

const SoundSettings* SoundSettings::Of(const Scene& scene) {
  return scene.FindService<SoundSettings>();
}

SoundSettings& SoundSettings::AddTo(Scene& scene, SoundSettings settings) {
  return scene.AddService<SoundSettings>(std::make_unique<SoundSettings>(std::move(settings)));
}

}  // namespace unpark
