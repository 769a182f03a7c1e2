#include "platform/backend/sdl/SdlRumble.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace vt {

void SdlRumble::Play(float strength, double seconds) {
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0)
        return;  // no controller was ever opened
    const auto level = static_cast<Uint16>(std::lround(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF));
    const auto milliseconds = static_cast<Uint32>(std::lround(std::max(seconds, 0.0) * 1000));
    // The low-frequency motor carries a strong rumble; the light one is the high motor alone.
    const Uint16 low = strength >= 0.5f ? level : 0;
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        if (SDL_GameController* controller = SDL_GameControllerFromInstanceID(id)) {
            SDL_GameControllerRumble(controller, low, level, milliseconds);
        } else if (SDL_Joystick* joystick = SDL_JoystickFromInstanceID(id)) {
            SDL_JoystickRumble(joystick, low, level, milliseconds);
        }
    }
}

}  // namespace vt
