/*
 * Takes a scenario from a file or from text to an exit status. runScenarioFile reads the file and
 * hands its text to runScenarioText, which parses it, checks what can be refused up front, and
 * only then builds the Session that launches and runs the commands. A refusal before that point is
 * reported and returns kMalformed; once the Session exists, the status comes from its finish.
 */
#include "host/desktop/runner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/services/files.h"
#include "host/desktop/commands.h"
#include "host/desktop/java_standin.h"
#include "host/desktop/scenario.h"
#include "host/desktop/session.h"

namespace {

using host::Command;
using host::kMalformed;
using host::kOk;
using host::quoted;
using host::report;

// The shots folder is made when a script writes into it; false with the reason.
bool shotsFolderReady(const std::string& dir, std::string* why) {
  if (dir.empty()) {
    *why = "no shots folder given";
    return false;
  }
  if (!eng::makeDirectories(dir)) {
    // Kept at once, because the stat call below may overwrite errno and the message would then
    // give the wrong reason.
    int error = errno;
    struct stat st;
    bool exists = ::stat(dir.c_str(), &st) == 0;
    *why = "cannot make the shots folder " + dir + ": " + (exists ? "not a folder" : std::strerror(error));
    return false;
  }
  if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    *why = "cannot write to the shots folder " + dir + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

int malformed(const std::string& script, int line, const std::string& why, std::string* errorOut) {
  report(script + ":" + std::to_string(line) + ": " + why, errorOut);
  return kMalformed;
}

// What the parser cannot know: the scene names `start` may use, the option values and whether the shots
// folder can take what the script writes there.
int checkBeforeLaunch(const host::ParseResult& parsed, const RunOptions& options, std::string* errorOut) {
  std::string script = options.script.empty() ? "<scenario>" : options.script;
  if (parsed.errorLine) return malformed(script, parsed.errorLine, parsed.error, errorOut);
  bool writesShots = false;
  for (const Command& c : parsed.commands) {
    const std::string why = c.row->check ? c.row->check(c) : "";
    if (!why.empty()) return malformed(script, c.line, why, errorOut);
    // Collected over the whole script so that the folder is made and tested only when some command
    // writes into it; a script without shots runs even if that folder is unusable.
    writesShots = writesShots || (c.row->traits & host::kWritesShots);
  }
  host::JavaStandIn::Mode mode;
  if (!host::parseJavaMode(options.java, &mode)) {
    report("marketday: --java must be silent, sim or family (got " + quoted(options.java) + ")", errorOut);
    return kMalformed;
  }
  std::string why;
  if (writesShots && !shotsFolderReady(options.shotsDir, &why)) {
    report("marketday: " + why, errorOut);
    return kMalformed;
  }
  return kOk;
}

// The whole file; false with the reason (a folder opens but cannot be read).
bool readScript(const std::string& path, std::string* text, std::string* why) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    *why = std::strerror(errno);
    return false;
  }
  char buffer[65536];
  size_t got = 0;
  // Reading stops soon after the limit is passed, at most one buffer beyond it, so a huge file is
  // not loaded. A text exactly at the limit still reads on, which is how one byte too many is
  // noticed.
  while (text->size() <= host::kMaxScriptBytes && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    text->append(buffer, got);
  bool ok = !std::ferror(file) && text->size() <= host::kMaxScriptBytes;
  if (std::ferror(file))
    *why = std::strerror(errno);
  else if (!ok)
    *why = "larger than " + std::to_string(host::kMaxScriptBytes) + " bytes";
  std::fclose(file);
  return ok;
}

}  // namespace

int runScenarioText(const std::string& text, const RunOptions& options, std::string* traceOut,
                    std::string* errorOut) {
  host::ParseResult parsed = host::parseScenario(text);
  // Any status but 0 counts as a refusal, so this relies on kOk being 0.
  if (int status = checkBeforeLaunch(parsed, options, errorOut)) return status;
  host::Session session(options, traceOut, errorOut);
  // A failed launch goes through finish as well, with its status, and the commands are not run.
  if (int status = session.launch()) return session.finish(status);
  return session.finish(session.run(parsed.commands));
}

int runScenarioFile(const RunOptions& options) {
  std::string text, why;
  if (!readScript(options.script, &text, &why)) {
    report("marketday: cannot read the scenario " + options.script + ": " + why, nullptr);
    return kMalformed;
  }
  return runScenarioText(text, options);
}
