// Scenario files (docs/scenarios.md): parsed as a whole before anything runs, so that a malformed line is
// reported (with its number and the reason) before the game is launched.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace host {

struct CommandRow;

// One command line. Arguments are kept by kind, in the order they appear on the line; optional arguments
// that were left out hold their defaults.
struct Command {
  int line = 0;
  const CommandRow* row = nullptr;  // its row of the command table
  std::string words;                // the command words ("expect key int"), for messages
  std::vector<std::string> names;   // node names, keys, scene names, file names
  std::vector<double> numbers;      // seconds, coordinates and whole numbers
  std::vector<bool> flags;          // true / false
  std::string rest;                 // the rest of the line (java TEXT, paths, PARAMS)
  bool hasRest = false;
};

struct ParseResult {
  std::vector<Command> commands;
  int errorLine = 0;  // 0: no error
  std::string error;  // the reason, when errorLine != 0
};

// Bound of a scenario: the longest of ours is some 14 KB; anything far larger is not a scenario (/dev/zero,
// random bytes) and is refused before it can use up memory. A line has no bound of its own: a `java` line is
// as long as the message it carries.
constexpr size_t kMaxScriptBytes = 1u << 20;

ParseResult parseScenario(const std::string& text);

// A shot or tree name becomes a file name in the shots folder: letters, digits, '-', '_' and '.', not
// starting with '.'.
bool isPlainFileName(const std::string& name);

// An option line "#@ --OPTION [VALUE]" of a scenario's heading (the comments and blank lines before its first
// command). Other "#@" lines are comments: outside tools keep notes of their own in them.
struct OptionLine {
  int line = 0;
  std::string name;  // "--seed"
  std::string value;
  bool hasValue = false;
  bool wellFormed = true;  // false: more than one value
};

std::vector<OptionLine> leadingOptions(const std::string& text);

}  // namespace host
