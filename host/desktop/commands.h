// The scenario commands (docs/scenarios.md): each one a row of a table that holds its words, its arguments
// and what runs it, so that adding a command is adding a row and its handler. The parser reads the words and
// arguments, the session runs the handler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

class Session;
struct Command;

using Handler = int (*)(Session& session, const Command& c);
// What must hold before launch for a command to run at all; empty, or the reason it cannot.
using Check = std::string (*)(const Command& c);

enum CommandTrait : uint8_t {
  kSteps = 1,        // steps frames or delivers input: cannot run once the game has ended
  kWritesShots = 2,  // writes into the shots folder, which must be usable before launch
};

// Arguments as "type[=default]:LABEL", blank-separated. Types:
//   s seconds (>= 0)   x coordinate   i whole number   n whole number >= 0   c count of frames or events (>=
//   0) p count >= 1   o opacity 0-255   b true|false   N node name or path   K key or name   F plain file
//   name R the rest of the line after one blank   J optional JSON object (the rest of the line)
struct CommandRow {
  const char* words;
  const char* args;
  Handler handler;
  uint8_t traits = 0;
  int variant = 0;  // which of the commands that share a handler (a touch phase, a key type...)
  Check check = nullptr;
};

// Every command: the input and scene commands, then the expectations.
const std::vector<const CommandRow*>& commandTable();

// The rows of each group, defined beside their handlers.
struct CommandRows {
  const CommandRow* rows;
  size_t count;
};
CommandRows inputCommands();
CommandRows expectationCommands();

}  // namespace host
