// The desktop's choice of back ends, headless and in a window.
#include "host/desktop/backends.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/audio/audio.h"
#include "engine/audio/sdl/sdl_audio.h"
#include "engine/draw/sdl/sdl_renderer.h"
#ifdef __EMSCRIPTEN__
#include "engine/services/fetch/fetch_http.h"
#else
#include "engine/services/curl/curl_http.h"
#endif
#include "engine/services/http.h"
#include "engine/services/sdl/sdl_url.h"
#include "engine/services/settings.h"
#include "engine/services/url.h"
#include "promo/PromoService.h"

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

// The desktop's settings are its environment's variables.
class EnvironmentSettings : public eng::SettingsBackend {
 public:
  // Compares the name by text with each row of kVariables. A name without a row and a variable
  // that is not set both give nullopt, while a variable set to nothing gives an empty string.
  std::optional<std::string> get(const std::string& name) override {
    for (const auto& [setting, variable] : kVariables)
      if (name == setting) {
        const char* value = std::getenv(variable);
        return value ? std::optional<std::string>(value) : std::nullopt;
      }
    return std::nullopt;
  }

 private:
  static constexpr std::pair<const char*, const char*> kVariables[] = {
      {eng::settings::kHttpTimeLimit, "MARKETDAY_HTTP_TIME_LIMIT"},
      {eng::settings::kHttpCertificates, "MARKETDAY_HTTP_CERTIFICATES"},
      {promo::kPromotionUrlSetting, "MARKETDAY_PROMO_URL"},
      {promo::kPromotionExitUrlSetting, "MARKETDAY_PROMO_EXIT_URL"},
  };
};

// Both ways of running: the settings, and the network through libcurl with the certificate store named (the
// browser's fetch on the web).
void useDesktopServices() {
  // The settings back end must be in place first: the certificate store given to CurlHttp below is
  // read through eng::setting().
  eng::setSettingsBackend(std::make_unique<EnvironmentSettings>());
#ifdef __EMSCRIPTEN__
  eng::setHttpBackend(std::make_unique<eng::FetchHttp>());  // the browser keeps the certificates
#else
  eng::setHttpBackend(std::make_unique<eng::CurlHttp>(
      eng::setting(eng::settings::kHttpCertificates).value_or(std::string())));
#endif
}

}  // namespace

std::unique_ptr<eng::Renderer> useHeadlessBackends(int w, int h) {
  useDesktopServices();
  eng::audio().setBackend(nullptr);
  eng::setUrlBackend(nullptr);
  // The factory is passed as a function, not called here, so a run that never reads a frame need
  // not create an offscreen renderer.
  return std::unique_ptr<eng::Renderer>(eng::Renderer::createOnDemand(w, h, eng::createSdlOffscreenRenderer));
}

// Leaves the audio back end as it is; useWindowSound() chooses that separately.
std::unique_ptr<eng::Renderer> useWindowBackends(SDL_Renderer* sdl, bool openLinks) {
  useDesktopServices();
  if (openLinks)
    eng::setUrlBackend(std::make_unique<eng::SdlUrlBackend>());
  else
    eng::setUrlBackend(std::make_unique<PrintedLinks>());
  return std::unique_ptr<eng::Renderer>(eng::wrapSdlRenderer(sdl));
}

// The returned pointer is null in both silent cases. Otherwise it is only borrowed, and must not
// be used after dropBackends() or another setBackend() call has replaced the back end.
eng::SdlAudioBackend* useWindowSound(bool mute) {
  if (mute) {
    eng::audio().setBackend(std::make_unique<eng::SilentAudioBackend>());
    return nullptr;
  }
  std::string error;
  std::unique_ptr<eng::SdlAudioBackend> sound = eng::SdlAudioBackend::open(&error);
  if (!sound) std::fprintf(stderr, "marketday: no sound device (%s); playing muted\n", error.c_str());
  // Taken before the move below, which leaves sound empty.
  eng::SdlAudioBackend* kept = sound.get();
  eng::audio().setBackend(sound ? std::unique_ptr<eng::AudioBackend>(std::move(sound))
                                : std::make_unique<eng::SilentAudioBackend>());
  // The new back end has not been told the volume the engine already holds, so it is passed on
  // here. backend() cannot be null at this point, because either arm above installed one.
  eng::audio().backend()->setMusicVolume(eng::audio().backgroundMusicVolume());
  return kept;
}

std::string defaultDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Only absolute paths count. With XDG_DATA_HOME=data and HOME=/home/a the first test fails and
  // the result is /home/a/.local/share/marketday; when neither is absolute, the folder under /tmp
  // is used.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/marketday";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share/marketday";
  return "/tmp/marketday";
}

void dropBackends() {
  eng::audio().setBackend(nullptr);  // closes the audio device
  eng::setUrlBackend(nullptr);
  eng::setHttpBackend(nullptr);
  // The settings go last, the reverse of the order in useDesktopServices().
  eng::setSettingsBackend(nullptr);
}

}  // namespace host
