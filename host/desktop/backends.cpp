// The desktop's choice of back ends, headless and in a window.
#include "host/desktop/backends.h"

#include <cstdio>
#include <string>

#include "engine/audio/audio.h"
#include "engine/audio/sdl/sdl_audio.h"
#include "engine/draw/sdl/sdl_renderer.h"
#include "engine/services/sdl/sdl_url.h"
#include "engine/services/url.h"

namespace host {
namespace {

// Every link is seen by the observers before it gets here; without --open-links it is only named.
class PrintedLinks : public eng::UrlBackend {
 public:
  bool open(const std::string& url) override {
    std::fprintf(stderr, "marketday: link %s (not opened; --open-links opens it)\n", url.c_str());
    return true;
  }
};

}  // namespace

std::unique_ptr<eng::Renderer> useHeadlessBackends(int w, int h) {
  eng::audio().setBackend(nullptr);
  eng::setUrlBackend(nullptr);
  return std::unique_ptr<eng::Renderer>(eng::Renderer::createOnDemand(w, h, eng::createSdlOffscreenRenderer));
}

std::unique_ptr<eng::Renderer> useWindowBackends(SDL_Renderer* sdl, bool openLinks) {
  if (openLinks)
    eng::setUrlBackend(std::make_unique<eng::SdlUrlBackend>());
  else
    eng::setUrlBackend(std::make_unique<PrintedLinks>());
  return std::unique_ptr<eng::Renderer>(eng::wrapSdlRenderer(sdl));
}

eng::SdlAudioBackend* useWindowSound(bool mute) {
  if (mute) {
    eng::audio().setBackend(std::make_unique<eng::SilentAudioBackend>());
    return nullptr;
  }
  std::string error;
  std::unique_ptr<eng::SdlAudioBackend> sound = eng::SdlAudioBackend::open(&error);
  if (!sound) std::fprintf(stderr, "marketday: no sound device (%s); playing muted\n", error.c_str());
  eng::SdlAudioBackend* kept = sound.get();
  eng::audio().setBackend(sound ? std::unique_ptr<eng::AudioBackend>(std::move(sound))
                                : std::make_unique<eng::SilentAudioBackend>());
  eng::audio().backend()->setMusicVolume(eng::audio().backgroundMusicVolume());
  return kept;
}

void dropBackends() {
  eng::audio().setBackend(nullptr);  // closes the audio device
  eng::setUrlBackend(nullptr);
}

}  // namespace host
