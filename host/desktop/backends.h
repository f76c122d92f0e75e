// The one place where the desktop host chooses the engine's back ends (docs/engine.md, "Back ends"). Every
// device starts with its null back end; these calls replace them at start and give them back at the end.
#pragma once

#include <memory>
#include <string>

#include "engine/draw/render.h"

struct SDL_Renderer;

namespace eng {
class SdlAudioBackend;
}

namespace host {

// Headless: no sound and no opened link (both observed only); frames drawn on demand by SDL's software
// renderer, only when a shot or capture reads one.
std::unique_ptr<eng::Renderer> useHeadlessBackends(int w, int h);

// The window: its SDL renderer; links printed, or handed to the system opener with openLinks.
std::unique_ptr<eng::Renderer> useWindowBackends(SDL_Renderer* sdl, bool openLinks);
// SDL_mixer's sound; muted (null), with a line, when asked or when there is no sound device. Owned by
// eng::audio().
eng::SdlAudioBackend* useWindowSound(bool mute);

// The per-user data folder (the engine looks up no home folder): $XDG_DATA_HOME/marketday, else
// $HOME/.local/share/marketday.
std::string defaultDataFolder();

// Every device back to its null back end (the sound device is closed).
void dropBackends();

}  // namespace host
