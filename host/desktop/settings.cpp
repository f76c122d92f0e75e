/*
 * Turns the window's settings into "name = value" text and back, and keeps that text in one file
 * under the user's configuration folder. One table of names and members drives both the parser and
 * the writer, so the two agree on the names. Loading falls back to the defaults when the file is
 * damaged, and saving goes through a temporary file and a rename. SettingsKeeper holds the current
 * values beside those last read or written, and a save touches the disk when the two differ.
 */
#include "host/desktop/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <variant>

#include "engine/services/files.h"
#include "host/desktop/user_folders.h"

namespace host {
namespace {

constexpr const char* kFolder = "marketday";
constexpr const char* kFile = "settings.conf";
constexpr size_t kMaxFileBytes = 64 * 1024;  // a settings file is a few lines; more is not one

struct IntField {
  int Settings::*member;
  int least, most;
};
using Member = std::variant<IntField, bool Settings::*>;

struct Field {
  const char* name;
  Member member;
};

constexpr int kLargestWindow = 16384;  // points a side
// Rows are written to the file in this order and looked up by name on reading, so a new setting
// needs a member in Settings and one row here. Both bounds of a number are inclusive.
const Field kFields[] = {
    {"volume", IntField{&Settings::volume, 0, 100}},
    {"muted", &Settings::muted},
    {"fullscreen", &Settings::fullscreen},
    {"width", IntField{&Settings::width, 160, kLargestWindow}},
    {"height", IntField{&Settings::height, 100, kLargestWindow}},
    {"letterbox", &Settings::letterbox},
};

// The '\r' lets a file with CRLF line ends parse, since getline cuts at '\n' alone.
std::string trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// One value into its field; "" when it fits, else what is wrong.
std::string setField(const Field& field, const std::string& value, Settings* out) {
  if (auto* flag = std::get_if<bool Settings::*>(&field.member)) {
    if (value != "true" && value != "false") return "needs true or false";
    out->** flag = value == "true";
    return "";
  }
  const IntField& number = std::get<IntField>(field.member);
  const std::string range =
      "needs a whole number " + std::to_string(number.least) + " to " + std::to_string(number.most);
  // At most six digits reach atoi, so it cannot overflow an int. A sign, a decimal point or a
  // space inside the value is refused here too.
  if (value.empty() || value.size() > 6 || value.find_first_not_of("0123456789") != std::string::npos)
    return range;
  const int n = std::atoi(value.c_str());
  if (n < number.least || n > number.most) return range;
  out->*number.member = n;
  return "";
}

std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

}  // namespace

std::string settingsPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base = config && config[0] == '/' ? config : "";  // a relative one is to be ignored
  if (base.empty()) {
    const std::string home = homeFolder();
    if (home.empty()) return "";
    base = home + "/.config";
  }
  return base + "/" + kFolder + "/" + kFile;
}

bool parseSettings(const std::string& text, Settings* out, std::string* why) {
  std::istringstream in(text);
  std::set<std::string> seen;
  // Values collect in a copy, so an error on a late line leaves `*out` as it was, even when
  // earlier lines were good.
  Settings read = *out;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    line = trimmed(line);
    if (line.empty() || line[0] == '#') continue;
    const size_t equals = line.find('=');
    const std::string name = trimmed(line.substr(0, equals)), where = "line " + std::to_string(number) + ": ";
    if (equals == std::string::npos) {
      *why = where + "not \"name = value\"";
      return false;
    }
    const Field* field = nullptr;
    for (const Field& f : kFields)
      if (name == f.name) field = &f;
    std::string wrong = !field ? "unknown setting" : !seen.insert(name).second ? "given twice" : "";
    if (wrong.empty()) wrong = setField(*field, trimmed(line.substr(equals + 1)), &read);
    if (!wrong.empty()) {
      *why = where + "\"" + name + "\" " + wrong;
      return false;
    }
  }
  *out = read;
  return true;
}

std::string settingsText(const Settings& settings) {
  std::string text = "# Market Day's settings, kept by the game (keys - + M and F11, the window's size)\n";
  for (const Field& field : kFields) {
    text += std::string(field.name) + " = ";
    if (auto* flag = std::get_if<bool Settings::*>(&field.member))
      text += settings.**flag ? "true" : "false";
    else
      text += std::to_string(settings.*std::get<IntField>(field.member).member);
    text += "\n";
  }
  return text;
}

Settings loadSettings(const std::string& path, std::string* warning) {
  Settings settings;
  std::ifstream in(path, std::ios::binary);
  if (path.empty() || !in) return settings;  // none yet: a first launch
  // One byte more than the limit is asked for, so a file of exactly 64 KiB passes and a longer one
  // shows itself without being read whole.
  std::string text(kMaxFileBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  std::string why = text.size() > kMaxFileBytes            ? "larger than 64 KiB"
                    : text.find('\0') != std::string::npos ? "not text"
                                                           : "";
  if (why.empty()) parseSettings(text, &settings, &why);  // changes nothing when it fails
  if (!why.empty())
    *warning = "marketday: the settings file " + path + " is damaged (" + why + "); using the defaults";
  return settings;
}

bool saveSettings(const std::string& path, const Settings& settings, std::string* why) {
  const std::string folder = folderOf(path);
  if (!eng::makeDirectories(folder)) {
    *why = "cannot make the folder " + folder;
    return false;
  }
  std::string temporary = path + ".XXXXXX";
  // mkstemp replaces the X's in place, so `temporary` then holds the real name for the rename and
  // the unlink. Lying in the same folder as `path`, the file can be renamed over it without
  // crossing file systems.
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    *why = std::strerror(errno);
    return false;
  }
  const std::string text = settingsText(settings);
  // The data is forced to disk before the rename, so the new name does not come to stand for
  // contents still unwritten after a power cut.
  const bool written =
      write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
  // Kept now because close() may overwrite errno.
  const int error = errno;
  const bool closed = close(fd) == 0;
  // The rename runs only after a good write and close, so any earlier failure leaves the old file
  // in place. The reason is taken before unlink can change errno.
  if (!written || !closed || rename(temporary.c_str(), path.c_str()) != 0) {
    *why = std::strerror(written && closed ? errno : error);
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

SettingsKeeper::SettingsKeeper(std::string path, std::string* warning) : path_(std::move(path)) {
  // Both copies start equal, so a damaged file stays on disk untouched until the player changes a
  // setting.
  stored_ = written_ = loadSettings(path_, warning);
}

void SettingsKeeper::save() {
  // A change that was undone before saving writes nothing. After one failure this keeper tries no
  // more, which keeps the message to a single line.
  if (path_.empty() || stored_ == written_ || failed_) return;
  std::string why;
  if (saveSettings(path_, stored_, &why)) {
    written_ = stored_;
    return;
  }
  failed_ = true;
  std::fprintf(stderr, "marketday: cannot save the settings to %s: %s\n", path_.c_str(), why.c_str());
}

}  // namespace host
