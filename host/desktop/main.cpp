// marketday: plays the game in a window, or runs a scenario headless (docs/scenarios.md).
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/core/log.h"
#include "engine/services/files.h"
#include "host/desktop/backends.h"
#include "host/desktop/java_standin.h"
#include "host/desktop/runner.h"
#include "host/desktop/scenario.h"
#include "host/desktop/scenes.h"
#include "host/desktop/settings.h"
#include "host/desktop/window.h"

namespace {

// Exit status for a command line that is refused; badArguments returns it, so main and both run
// functions can pass it straight on.
constexpr int kBadArguments = 2;
// As near the process start as the program gets: the window measures its start-up from here.
const std::chrono::steady_clock::time_point kStarted = std::chrono::steady_clock::now();

// The mode an option needs. printHelp uses the value as an index into kWhere, so the order here
// and the order of the texts there must stay the same.
enum class Where { Any, Headless, Window };

// One row drives parsing, help and the mode check. The text in value has two jobs: being non-null
// tells parseArguments to take the next argument, and the words themselves appear in the help and
// in messages such as "--script needs FILE".
struct Option {
  const char* name;
  const char* value;  // what the value is, or nullptr for a flag
  const char* help;
  Where where;
  bool fromScript;  // a scenario's "#@ --OPTION VALUE" heading line may give it (it decides the game's path)
};

// A row here is enough for an option to be accepted and listed, but main, runHeadless or
// runWindowed must still read it from the map for it to have an effect. A row with fromScript set
// needs a value text, because applyScriptOptions puts that text into its message.
constexpr Option kOptions[] = {
    {"--headless", nullptr, "no window, no audio device: run the --script as fast as the machine goes",
     Where::Any, false},
    {"--script", "FILE", "the scenario to run; in a window, a recording (--record) to play back", Where::Any,
     false},
    {"--trace", "FILE", "write the trace (JSON Lines) to FILE; - is standard output", Where::Any, false},
    {"--data", "DIR", "data folder (stored keys, writable path, photo gallery); default the per-user one",
     Where::Any, false},
    {"--assets", "DIR", "the game's assets (default BIN/../share/marketday, else the source tree)",
     Where::Any, false},
    {"--seed", "N", "seed of the game's random numbers (default 1 headless, the time of day in a window)",
     Where::Any, true},
    {"--java", "silent|sim|family",
     "stand-in for the app's Java part (default silent headless; family in a window: no ads; sim: the ads' "
     "stand-ins)",
     Where::Any, true},
    {"--shots", "DIR", "where shot and tree write (default DIR/shots of the data folder)", Where::Headless,
     false},
    {"--mute", nullptr, "no sound (the trace still has every sound)", Where::Any, false},
    {"--verbose", nullptr, "also print the engine log on standard output (a window writes it to a file)",
     Where::Any, false},
    {"--record", "FILE", "write the session's input as a scenario that --script replays", Where::Any, false},
    {"--keep-aspect", nullptr, "keep the game's 3:2 shape, with black bars (the default)", Where::Window,
     false},
    {"--stretch", nullptr, "stretch the game to the whole window, as the game was made", Where::Window,
     false},
    {"--fullscreen", nullptr, "start in fullscreen (F11 switches, and the window remembers that)",
     Where::Window, false},
    {"--open-links", nullptr, "open store links in the browser", Where::Window, false},
    {"--quit-after-frames", "N", "close the window after N frames (smoke tests)", Where::Window, false},
    {"--window-shot", "FILE", "write what the window shows as a PNG when it closes", Where::Window, false},
    {"--frame-times", "FILE", "write the start-up time and each frame's cost, in ms", Where::Window, false},
    {"--scene-names", nullptr, "print each scene's class name and the name people know it by", Where::Any,
     false},
    {"--version", nullptr, "print the version", Where::Any, false},
    {"--help", nullptr, "this list", Where::Any, false},
};

// Matches the whole name, so "--seed=7" is unknown while "--seed 7" works. The pointer is into the
// constant table and stays valid for the whole run.
const Option* findOption(const char* name) {
  for (const Option& option : kOptions)
    if (std::strcmp(option.name, name) == 0) return &option;
  return nullptr;
}

void printHelp() {
  std::printf("usage: marketday [OPTIONS]\n       marketday --headless --script FILE [OPTIONS]\n\n");
  for (const Option& option : kOptions) {
    // The column is 24 wide: "--java silent|sim|family" fills it exactly, and a longer entry would
    // push its help text out of line.
    std::string left = std::string(option.name) + (option.value ? std::string(" ") + option.value : "");
    static constexpr const char* kWhere[] = {"", " [needs --headless]", " [window only]"};
    std::printf("  %-24s %s%s\n", left.c_str(), option.help, kWhere[static_cast<int>(option.where)]);
  }
  std::printf(
      "\nA scenario's heading lines \"#@ --seed N\" and \"#@ --java MODE\" apply unless the command line "
      "gives them.\nKeys in the window: F11 or Alt+Enter fullscreen; - and + the volume, M mute; Escape or "
      "Backspace the back key.\nThe window keeps its settings in %s.\n",
      host::settingsPath().empty() ? "(no home folder: nowhere)" : host::settingsPath().c_str());
}

// Writes to stderr, since standard output is where "--trace -" sends the trace, and returns the
// status so that a caller can report and leave in one statement.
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
    // The next argument is taken as the value whatever it starts with, which is what lets "--trace
    // -" through. When an option is given twice, the later value replaces the earlier one in the
    // map.
    if (option->value && (i + 1 >= argc || argv[i + 1][0] == '\0')) {
      *why = std::string(option->name) + " needs " + option->value;  // "" would name no file or folder
      return false;
    }
    (*given)[option->name] = option->value ? argv[++i] : "";
  }
  return true;
}

// Takes decimal digits only, so signs, spaces and an empty text are refused, and leaves *seed as
// it was on failure. The limit of 10 characters keeps the number within 64 bits before the range
// check: "4294967295" passes, while "4294967296" has 10 digits too and is refused by its value.
bool parseSeed(const std::string& text, uint32_t* seed) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 10)
    return false;
  unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
  if (v > 0xffffffffULL) return false;
  *seed = static_cast<uint32_t>(v);
  return true;
}

// A flag is stored as "", so this suits options that carry a value; flags are tested with count.
std::string valueOr(const std::map<std::string, std::string>& given, const char* name,
                    const std::string& fallback) {
  auto found = given.find(name);
  return found == given.end() ? fallback : found->second;
}

// stat follows links, so a link to a folder counts as one; a path that cannot be examined counts
// as no folder.
bool isDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The assets folder: --assets, else an installed copy next to the binary (BIN/../share/marketday as
// installed), else the source tree the binary was built from.
std::string findAssets(const std::map<std::string, std::string>& given) {
  auto chosen = given.find("--assets");
  // Returned without a look at the disk: main checks the result, so a mistyped --assets ends in an
  // error and not in a silent switch to another folder.
  if (chosen != given.end()) return chosen->second;
  char self[4096];
  // readlink writes no terminating zero, so the string is built from the returned length. On
  // failure it returns -1 and the source tree is used.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    std::string bin(self, static_cast<size_t>(n));
    std::string installed = bin.substr(0, bin.rfind('/') + 1) + MARKETDAY_ASSETS_FROM_BIN;
    if (isDirectory(installed)) return installed;
  }
  return MARKETDAY_ASSETS;
}

// The start of a file, enough for any heading: a huge script is the runner's to refuse, not read twice.
bool readHead(const std::string& path, std::string* text) {
  constexpr std::streamsize kHeadBytes = 64 * 1024;
  std::ifstream in(path, std::ios::binary);
  // The text is sized for the read and then cut to the bytes that arrived. A file that cannot be
  // opened gives 0 bytes, so the result is false just as for an empty one.
  text->resize(kHeadBytes);
  in.read(&(*text)[0], kHeadBytes);
  text->resize(static_cast<size_t>(in.gcount()));
  return !text->empty();
}

// Adds the option lines of the script's heading that the command line does not give; false with the reason
// (file and line) for one that is not an option a scenario may set.
bool applyScriptOptions(std::map<std::string, std::string>* given, std::string* why) {
  auto script = given->find("--script");
  std::string text;
  if (script == given->end() || !readHead(script->second, &text)) return true;  // the runner says why
  for (const host::OptionLine& line : host::leadingOptions(text)) {
    const Option* option = findOption(line.name.c_str());
    const std::string where = script->second + ":" + std::to_string(line.line) + ": #@ " + line.name;
    // Must come before the check below, whose message uses option->value: past this point option
    // is not null.
    if (!option || !option->fromScript) {
      *why = where + ": not an option a scenario can set (only --seed and --java)";
      return false;
    }
    if (!line.wellFormed || !line.hasValue) {
      *why = where + ": needs one " + option->value;
      return false;
    }
    // emplace leaves a name that is already there, so "--seed 7" on the command line beats "#@
    // --seed 9". Between two heading lines with the same name the first one counts.
    given->emplace(line.name, line.value);  // the command line wins
  }
  return true;
}

// The default is made only when no folder is given: a run with --data creates nothing else. A relative
// folder is made absolute here, once: the engine finds files that are not absolute through the assets
// folder, so the captured photo under a relative data folder would not be found again.
std::string dataDirOf(const std::map<std::string, std::string>& given) {
  auto it = given.find("--data");
  if (it == given.end()) return host::defaultDataFolder();
  const std::filesystem::path dir = it->second;
  if (dir.is_absolute()) return it->second;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(dir, error);
  // The error_code form reports failure without throwing, and then the folder is used as given. On
  // success "../run" given in "/home/work" becomes "/home/run"; the ".." is removed from the text
  // alone, without asking the disk about links.
  return error ? it->second : absolute.lexically_normal().string();
}

int runHeadless(const std::map<std::string, std::string>& given, uint32_t seed) {
  RunOptions options;
  options.script = valueOr(given, "--script", "");
  if (options.script.empty()) return badArguments("--headless needs --script FILE");
  options.trace = valueOr(given, "--trace", "");
  // at() throws when the name is absent; main stores the folder that findAssets chose before
  // either run function is called.
  options.assetsDir = given.at("--assets");
  options.dataDir = dataDirOf(given);
  options.shotsDir = valueOr(given, "--shots", options.dataDir + "/shots");
  options.seed = seed;
  options.java = valueOr(given, "--java", "silent");
  options.record = valueOr(given, "--record", "");
  if (given.count("--verbose")) eng::setLogEcho(true);
  return runScenarioFile(options);
}

// The first option given that does not go with the mode, or nullptr.
const Option* misplaced(const std::map<std::string, std::string>& given, bool headless) {
  // Goes through the table, not the map, so with several misplaced options the one listed first in
  // kOptions is named.
  for (const Option& option : kOptions) {
    const Where wrong = headless ? Where::Window : Where::Headless;
    if (option.where == wrong && given.count(option.name)) return &option;
  }
  return nullptr;
}

int runWindowed(const std::map<std::string, std::string>& given, uint32_t seed) {
  host::WindowOptions options;
  options.assetsDir = given.at("--assets");
  options.dataDir = dataDirOf(given);
  options.script = valueOr(given, "--script", "");
  options.trace = valueOr(given, "--trace", "");
  options.frameTimes = valueOr(given, "--frame-times", "");
  options.verbose = given.count("--verbose") > 0;
  // With neither option, letterbox keeps the value WindowOptions gave it. Both together do not get
  // here, because main refuses them.
  if (given.count("--keep-aspect") || given.count("--stretch"))
    options.letterbox = given.count("--stretch") == 0;
  options.fullscreen = given.count("--fullscreen") > 0;
  options.settingsFile = host::settingsPath();
  options.started = kStarted;
  options.seed = seed;
  options.java = valueOr(given, "--java", "family");
  options.mute = given.count("--mute") > 0;
  options.openLinks = given.count("--open-links") > 0;
  options.record = valueOr(given, "--record", "");
  const std::string frames = valueOr(given, "--quit-after-frames", "0");
  uint32_t quitAfter = 0;
  // The digits-only parsing is shared with the seed; the extra limit is the largest 32-bit int,
  // 2147483647, because the count is stored as an int below.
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
  // These three answer and leave before the script and the assets folder are touched, so they work
  // without either. With more than one given, help comes first, then version.
  if (given.count("--help")) {
    printHelp();
    return 0;
  }
  if (given.count("--version")) {
    std::printf("marketday %s\n", MARKETDAY_VERSION);
    return 0;
  }
  if (given.count("--scene-names")) {
    std::fputs(host::sceneNameTable().c_str(), stdout);
    return 0;
  }
  // Has to run before --seed and --java are read below, so that values from the heading pass the
  // same checks as typed ones.
  if (!applyScriptOptions(&given, &why)) return badArguments(why);
  given["--assets"] = findAssets(given);
  if (!isDirectory(given["--assets"])) return badArguments("there is no assets folder " + given["--assets"]);
  bool headless = given.count("--headless") > 0;
  uint32_t seed = headless ? 1 : 0;
  if (given.count("--seed") && !parseSeed(given["--seed"], &seed))
    return badArguments("--seed needs a whole number 0 to 4294967295 (got \"" + given["--seed"] + "\")");
  host::JavaStandIn::Mode mode;
  if (given.count("--java") && !host::parseJavaMode(given["--java"], &mode))
    return badArguments("--java must be silent, sim or family (got \"" + given["--java"] + "\")");
  if (given.count("--keep-aspect") && given.count("--stretch"))
    return badArguments("--keep-aspect and --stretch ask for opposite things: give one");
  if (const Option* option = misplaced(given, headless))
    return badArguments(std::string(option->name) +
                        (headless ? " is for the window, not --headless" : " needs --headless"));
  return headless ? runHeadless(given, seed) : runWindowed(given, seed);
}
