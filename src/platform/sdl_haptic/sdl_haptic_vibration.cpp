/*
 * Finds the first haptic device that can rumble and keeps it open for the life of the object. Open
 * passes both the device and the started subsystem to that object, whose destructor releases them
 * in reverse order; when nothing fits, Open shuts the subsystem down itself.
 */
#include "platform/sdl_haptic/sdl_haptic_vibration.h"

#include <SDL.h>

#include <string>

#include "platform/log/debug_log.h"

namespace unpark {

std::unique_ptr<SdlHapticVibration> SdlHapticVibration::Open() {
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
    Debug::Log(std::string("No vibration: haptics are not available (") + SDL_GetError() + ").");
    return nullptr;
  }
  for (int i = 0; i < SDL_NumHaptics(); ++i) {
    SDL_Haptic* haptic = SDL_HapticOpen(i);
    if (!haptic) continue;
    if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) {
      return std::unique_ptr<SdlHapticVibration>(new SdlHapticVibration(haptic));
    }
    SDL_HapticClose(haptic);
  }
  SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  Debug::Log("No vibration: no device here can rumble.");
  return nullptr;
}

SdlHapticVibration::~SdlHapticVibration() {
  SDL_HapticClose(static_cast<SDL_Haptic*>(haptic_));
  SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHapticVibration::Vibrate(int milliseconds) {
  // Without this check, the cast would turn -1 into more than four billion milliseconds.
  if (milliseconds <= 0) return;
  SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(haptic_), kStrength,
                       static_cast<Uint32>(milliseconds));
}

}  // namespace unpark
