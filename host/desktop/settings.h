// What the window remembers between launches, as desktop games keep it: the master volume and mute, the
// window's size, fullscreen and the letterbox. One "name = value" a line in the user's configuration
// folder; the game's own stored keys are not here (they belong to the game, in the data folder).
#pragma once

#include <string>

namespace host {

struct Settings {
  int volume = 100;  // master volume, percent
  bool muted = false;
  bool fullscreen = false;
  int width = 960, height = 640;  // the window's size out of fullscreen, in window points
  bool letterbox = true;          // keep the game's 3:2 shape with black bars; false stretches it
  bool operator==(const Settings&) const = default;
};

constexpr int kVolumeStep = 10;  // percent, a key press

// $XDG_CONFIG_HOME/marketday/settings.conf (an absolute $XDG_CONFIG_HOME), else
// ~/.config/marketday/settings.conf; "" when there is no home folder to put it in.
std::string settingsPath();

// The file's text into `out` (names not given keep their value); false with the reason ("line N: ...").
bool parseSettings(const std::string& text, Settings* out, std::string* why);
std::string settingsText(const Settings& settings);

// The file at `path`: none gives the defaults quietly; a damaged one gives the defaults and, in `warning`,
// one line that names the file and what is wrong with it.
Settings loadSettings(const std::string& path, std::string* warning);

// Writes a temporary file beside `path` and renames it over `path`, so that a crash or a full disk never
// leaves half a file; false with the reason.
bool saveSettings(const std::string& path, const Settings& settings, std::string* why);

// The settings of one window session: what the file said, what the player has changed since (keys, F11,
// resizing) and so what to write back. Options on the command line change only the session, not the file.
class SettingsKeeper {
 public:
  // Reads `path` ("" keeps nothing); `warning` as loadSettings.
  SettingsKeeper(std::string path, std::string* warning);
  const Settings& stored() const { return stored_; }
  // The player changed something: kept, and written now unless `later` (the window size while it is
  // dragged is written with the next change or at the end).
  template <class Change>
  void change(Change&& apply, bool later = false) {
    apply(stored_);
    if (!later) save();
  }
  // Writes the file when it differs from what was read or last written; one line on standard error for a
  // file that cannot be written (once).
  void save();

 private:
  std::string path_;
  Settings stored_, written_;
  bool failed_ = false;
};

}  // namespace host
