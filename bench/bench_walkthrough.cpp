// Speed and memory of the headless game binary playing a scenario: game time against wall time, and the
// peak resident memory of that process. It plays tests/walkthrough.play, or, until that exists, every
// scenario under tests/scenarios and reports the one that covers the most game time; each five times, the
// run of median wall time counting. Played as it is, with its shots, and without its shot and tree lines.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Run {
  std::string script;
  double gameSeconds = 0, wallSeconds = 0, peakMegabytes = 0;
  int status = -1;
};

// The options a scenario asks for in its "#@ ..." lines (the runner's own "expect-status" excepted).
std::vector<std::string> headerOptions(const std::string& script) {
  std::vector<std::string> out;
  std::ifstream in(script);
  std::string line;
  while (std::getline(in, line) && line.rfind("#@", 0) == 0) {
    std::istringstream words(line.substr(2));
    std::string word;
    std::vector<std::string> these;
    while (words >> word) these.push_back(word);
    if (!these.empty() && these[0] != "expect-status") out.insert(out.end(), these.begin(), these.end());
  }
  return out;
}

// Game seconds of the last event of a trace.
double lastGameTime(const std::string& trace) {
  std::ifstream in(trace);
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  size_t at = last.find("\"t\":");
  return at == std::string::npos ? 0 : std::strtod(last.c_str() + at + 4, nullptr);
}

const char* const kGnuTime = "/usr/bin/time";

// What GNU time wrote on its last line (kilobytes; a line before it may note the exit status).
double peakKilobytes(const std::string& file) {
  std::ifstream in(file);
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  return std::strtod(last.c_str(), nullptr);
}

// The script without its shot and tree lines: what the game does is the same, nothing is drawn or written.
std::string withoutShots(const std::string& script, const std::string& work) {
  std::ifstream in(script);
  const std::string out = work + "/no-shots.play";
  std::ofstream copy(out);
  for (std::string line; std::getline(in, line);) {
    const size_t first = line.find_first_not_of(" \t");
    const bool shot = first != std::string::npos &&
                      (line.compare(first, 5, "shot ") == 0 || line.compare(first, 5, "tree ") == 0);
    if (!shot) copy << line << "\n";
  }
  return out;
}

Run play(const std::string& original, bool shots) {
  Run run;
  run.script = original;
  char pattern[] = "/tmp/marketday-walk-XXXXXX";
  if (!mkdtemp(pattern)) return run;
  const std::string work = pattern, trace = work + "/trace.jsonl";
  const std::string script = shots ? original : withoutShots(original, work);
  // A child's peak as wait4 reports it includes this process's own, inherited over the exec: GNU time,
  // small itself, forks the game and reports the game's own.
  const std::string rss = work + "/peak-kb";
  const bool timed = access(kGnuTime, X_OK) == 0;
  std::vector<std::string> args;
  if (timed) args = {kGnuTime, "--format=%M", "--output=" + rss};
  for (const std::string& a :
       {std::string(MARKETDAY_BINARY), std::string("--headless"), std::string("--script"), script,
        std::string("--trace"), trace, std::string("--data"), work + "/data", std::string("--shots"),
        work + "/shots"})
    args.push_back(a);
  for (const std::string& option : headerOptions(original)) args.push_back(option);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid) {
      run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      run.peakMegabytes = (timed ? peakKilobytes(rss) : usage.ru_maxrss) / 1024.0;
      run.gameSeconds = lastGameTime(trace);
    }
  }
  posix_spawn_file_actions_destroy(&quiet);
  std::error_code ignored;
  fs::remove_all(work, ignored);
  return run;
}

std::vector<std::string> scripts() {
  const fs::path tests = MARKETDAY_TESTS;
  if (fs::exists(tests / "walkthrough.play")) return {(tests / "walkthrough.play").string()};
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(tests / "scenarios", ec))
    if (entry.path().extension() == ".play") out.push_back(entry.path().string());
  return out;
}

// The machine is shared: one run moves by a quarter with the load of the moment, so a script is played a
// few times and the run of median wall time stands for it (its peak memory is the highest of them).
constexpr int kRunsPerScript = 5;

Run medianRun(const std::string& script, bool shots) {
  std::vector<Run> runs;
  double peak = 0;
  for (int i = 0; i < kRunsPerScript; ++i) {
    runs.push_back(play(script, shots));
    peak = std::max(peak, runs.back().peakMegabytes);
  }
  std::sort(runs.begin(), runs.end(),
            [](const Run& a, const Run& b) { return a.wallSeconds < b.wallSeconds; });
  Run median = runs[runs.size() / 2];
  median.peakMegabytes = peak;
  return median;
}

void walkthrough(benchmark::State& state, bool shots) {
  Run longest;
  double peak = 0;
  for (auto _ : state) {
    for (const std::string& script : scripts()) {
      Run run = medianRun(script, shots);
      peak = std::max(peak, run.peakMegabytes);
      if (run.gameSeconds > longest.gameSeconds) longest = run;
    }
    state.SetIterationTime(longest.wallSeconds);
  }
  if (longest.script.empty()) {
    state.SkipWithError("no scenario could be played");
    return;
  }
  state.SetLabel(fs::path(longest.script).filename().string() + " exit " + std::to_string(longest.status));
  state.counters["game_s"] = longest.gameSeconds;
  state.counters["wall_s"] = longest.wallSeconds;
  state.counters["speedup"] = longest.wallSeconds > 0 ? longest.gameSeconds / longest.wallSeconds : 0;
  state.counters["peak_MB"] = longest.peakMegabytes;
  state.counters["peak_any_MB"] = peak;
}

BENCHMARK_CAPTURE(walkthrough, shots, true)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(walkthrough, no_shots, false)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
