// marketday: plays the game in a window, or runs a scenario headless (docs/scenarios.md).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "engine/files.h"
#include "host/desktop/runner.h"
#include "host/desktop/window.h"

namespace {

constexpr int kBadArguments = 2;

struct Option {
  const char* name;
  const char* value;  // what the value is, or nullptr for a flag
  const char* help;
  bool headlessOnly;
};

constexpr Option kOptions[] = {
    {"--headless", nullptr, "no window, no audio device: run the --script as fast as the machine goes",
     false},
    {"--script", "FILE", "the scenario to run (with --headless)", true},
    {"--trace", "FILE", "write the trace (JSON Lines) to FILE; - is standard output", true},
    {"--data", "DIR", "data folder (stored keys, writable path, photo gallery); default the per-user one",
     false},
    {"--seed", "N", "seed of the game's random numbers (default 1 headless, the time of day in a window)",
     false},
    {"--java", "silent|sim", "stand-in for the app's Java part (default silent headless, sim in a window)",
     false},
    {"--shots", "DIR", "where shot and tree write (default DIR/shots of the data folder)", true},
    {"--mute", nullptr, "no sound (the trace still has every sound)", false},
    {"--record", "FILE", "write the session's input as a scenario that --headless --script replays", false},
    {"--open-links", nullptr, "hand store links to the system opener (in a window)", false},
    {"--quit-after-frames", "N", "close the window after N frames (smoke tests)", false},
    {"--window-shot", "FILE", "write what the window shows as a PNG when it closes", false},
    {"--help", nullptr, "this list", false},
};

const Option* findOption(const char* name) {
  for (const Option& option : kOptions)
    if (std::strcmp(option.name, name) == 0) return &option;
  return nullptr;
}

void printHelp() {
  std::printf("usage: marketday [OPTIONS]\n       marketday --headless --script FILE [OPTIONS]\n\n");
  for (const Option& option : kOptions) {
    std::string left = std::string(option.name) + (option.value ? std::string(" ") + option.value : "");
    std::printf("  %-22s %s\n", left.c_str(), option.help);
  }
}

int badArguments(const std::string& why) {
  std::fprintf(stderr, "marketday: %s (see --help)\n", why.c_str());
  return kBadArguments;
}

// Option name -> value ("" for a flag); false with the reason.
bool parseArguments(int argc, char** argv, std::map<std::string, std::string>* given, std::string* why) {
  for (int i = 1; i < argc; ++i) {
    const Option* option = findOption(argv[i]);
    if (!option) {
      *why = std::string("unknown option \"") + argv[i] + "\"";
      return false;
    }
    if (option->value && (i + 1 >= argc || argv[i + 1][0] == '\0')) {
      *why = std::string(option->name) + " needs " + option->value;  // "" would name no file or folder
      return false;
    }
    (*given)[option->name] = option->value ? argv[++i] : "";
  }
  return true;
}

bool parseSeed(const std::string& text, uint32_t* seed) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 10)
    return false;
  unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
  if (v > 0xffffffffULL) return false;
  *seed = static_cast<uint32_t>(v);
  return true;
}

std::string valueOr(const std::map<std::string, std::string>& given, const char* name,
                    const std::string& fallback) {
  auto found = given.find(name);
  return found == given.end() ? fallback : found->second;
}

// The per-user data folder, without its trailing slash.
std::string defaultDataDir() {
  std::string dir = eng::files().writablePath();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// The default is made only when no folder is given: a run with --data creates nothing else.
std::string dataDirOf(const std::map<std::string, std::string>& given) {
  auto it = given.find("--data");
  return it != given.end() ? it->second : defaultDataDir();
}

int runHeadless(const std::map<std::string, std::string>& given, uint32_t seed) {
  RunOptions options;
  options.script = valueOr(given, "--script", "");
  if (options.script.empty()) return badArguments("--headless needs --script FILE");
  options.trace = valueOr(given, "--trace", "");
  options.dataDir = dataDirOf(given);
  options.shotsDir = valueOr(given, "--shots", options.dataDir + "/shots");
  options.seed = seed;
  options.java = valueOr(given, "--java", "silent");
  options.record = valueOr(given, "--record", "");
  return runScenarioFile(options);
}

int runWindowed(const std::map<std::string, std::string>& given, uint32_t seed) {
  for (const Option& option : kOptions)
    if (option.headlessOnly && given.count(option.name))
      return badArguments(std::string(option.name) + " needs --headless");
  host::WindowOptions options;
  options.dataDir = dataDirOf(given);
  options.seed = seed;
  options.java = valueOr(given, "--java", "sim");
  options.mute = given.count("--mute") > 0;
  options.openLinks = given.count("--open-links") > 0;
  options.record = valueOr(given, "--record", "");
  const std::string frames = valueOr(given, "--quit-after-frames", "0");
  uint32_t quitAfter = 0;
  if (!parseSeed(frames, &quitAfter) || quitAfter > 0x7fffffffU)
    return badArguments("--quit-after-frames needs a whole number (got \"" + frames + "\")");
  options.quitAfterFrames = static_cast<int>(quitAfter);
  options.windowShot = valueOr(given, "--window-shot", "");
  return host::runWindow(options);
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> given;
  std::string why;
  if (!parseArguments(argc, argv, &given, &why)) return badArguments(why);
  if (given.count("--help")) {
    printHelp();
    return 0;
  }
  bool headless = given.count("--headless") > 0;
  uint32_t seed = headless ? 1 : 0;
  if (given.count("--seed") && !parseSeed(given["--seed"], &seed))
    return badArguments("--seed needs a whole number 0 to 4294967295 (got \"" + given["--seed"] + "\")");
  std::string java = valueOr(given, "--java", "sim");
  if (java != "silent" && java != "sim")
    return badArguments("--java must be silent or sim (got \"" + java + "\")");
  return headless ? runHeadless(given, seed) : runWindowed(given, seed);
}
