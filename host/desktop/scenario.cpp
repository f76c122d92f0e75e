/*
 * Turns the text of a scenario into Command records without running any of them. parseScenario
 * cuts the text into lines and hands each command line to parseLine, where matchCommand picks the
 * table row, readArg takes the arguments that row declares and checkParams looks at trailing JSON.
 * Matching and reading share one Cursor, so each step begins exactly where the one before stopped.
 * The first bad line ends the parse with its number and reason. leadingOptions is a separate pass
 * over the heading alone and parses no commands.
 */
#include "host/desktop/scenario.h"

#include <jansson.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "host/desktop/commands.h"

namespace host {
namespace {

// Seconds and counts stop at an hour of game time, so that no line keeps a run going for ever; coordinates
// stay far inside what a float holds.
constexpr double kMaxSeconds = 3600;
// Counts 30 frames to a second: 3600 * 30 = 108000. checkNumber's messages spell these limits out
// as text, so change both together.
constexpr double kMaxCount = kMaxSeconds * 30;
constexpr double kMaxCoordinate = 1e6;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string> splitWords(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Reads a line from left to right: blank-separated tokens ("quoted tokens" may hold blanks) and the rest.
class Cursor {
 public:
  explicit Cursor(const std::string& line) : s_(line) {}
  void skipBlanks() {
    while (pos_ < s_.size() && isBlank(s_[pos_])) ++pos_;
  }
  bool atEnd() {
    skipBlanks();
    return pos_ >= s_.size();
  }
  // False at the end of the line; `error` is set for a quote that is not closed.
  bool token(std::string* out, std::string* error) {
    // At the end of the line `error` stays untouched. readArg relies on that to tell a missing
    // argument from a bad quote, so it must be empty on entry.
    if (atEnd()) return false;
    if (s_[pos_] != '"') {
      size_t start = pos_;
      while (pos_ < s_.size() && !isBlank(s_[pos_])) ++pos_;
      *out = s_.substr(start, pos_ - start);
      return true;
    }
    size_t close = s_.find('"', pos_ + 1);
    // A closing quote must be followed by a blank or the end of the line, so "a"b is refused.
    // There is no escape: the next quote closes the token.
    if (close == std::string::npos || (close + 1 < s_.size() && !isBlank(s_[close + 1]))) {
      *error = "unterminated quoted name";
      return false;
    }
    *out = s_.substr(pos_ + 1, close - pos_ - 1);
    pos_ = close + 1;
    return true;
  }
  // The rest of the line after exactly one blank; false when nothing (not even the blank) follows.
  bool rest(std::string* out) {
    // Only one blank is dropped; further ones belong to the text. A lone trailing blank yields an
    // empty text that still counts as present.
    if (pos_ >= s_.size() || !isBlank(s_[pos_])) return false;
    *out = s_.substr(pos_ + 1);
    pos_ = s_.size();
    return true;
  }
  size_t position() const { return pos_; }
  void seek(size_t p) { pos_ = p; }

 private:
  // A reference, not a copy: the line must outlive the cursor.
  const std::string& s_;
  size_t pos_ = 0;
};

// Decimal only: an optional sign, digits, an optional fraction; no exponent, no hex, no inf or nan.
bool parseDecimal(const std::string& text, double* out) {
  // The scan settles the syntax first, because strtod alone would also take 1e5, 0x10 or inf. "5."
  // and ".5" pass; "." and "-" fail for want of a digit.
  size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
  size_t digits = 0, dots = 0;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      ++digits;
    } else if (text[i] == '.' && dots == 0) {
      ++dots;
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  *out = std::strtod(text.c_str(), nullptr);
  // A long enough run of digits overflows to infinity and is refused here.
  return std::isfinite(*out);
}

bool parseWhole(const std::string& text, double* out) {
  if (text.find('.') != std::string::npos || !parseDecimal(text, out)) return false;
  // strtoll reports overflow only through errno and leaves it alone on success, so it is cleared
  // first. A value within int range fits a double exactly.
  errno = 0;
  long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (errno != 0 || v < INT_MIN || v > INT_MAX) return false;
  *out = static_cast<double>(v);
  return true;
}

struct ArgRule {
  char type;
  bool optional;
  double defaultValue;
  std::string label;
};

// Each word of `args` starts with its type letter, then a colon and the label; "=VALUE" makes the
// argument optional with that default. J is optional without one.
std::vector<ArgRule> argRules(const char* args) {
  std::vector<ArgRule> out;
  for (const std::string& word : splitWords(args)) {
    ArgRule rule{word[0], false, 0, word.substr(word.find(':') + 1)};
    size_t eq = word.find('=');
    if (eq != std::string::npos) {
      rule.optional = true;
      rule.defaultValue = std::strtod(word.c_str() + eq + 1, nullptr);
    }
    if (rule.type == 'J') rule.optional = true;
    out.push_back(rule);
  }
  return out;
}

// Names separated by single slashes, none of them empty: "a/b" passes, "/a", "a//b" and "a/" do
// not. For "a//b" the second search starts at 2 and finds a slash right there.
bool validPath(const std::string& path) {
  if (path.empty()) return false;
  size_t start = 0;
  for (size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1)
    if (slash == start) return false;
  return start < path.size();
}

// Checks one numeric token against its type; the reason on failure.
bool checkNumber(const ArgRule& rule, const std::string& token, double* value, std::string* error) {
  // Only s and x may have a fraction; other types must be whole and fit an int. The checks below
  // then narrow the range by type, for example p to 1..108000 and o to 0..255.
  bool whole = rule.type != 's' && rule.type != 'x';
  bool ok = whole ? parseWhole(token, value) : parseDecimal(token, value);
  if (!ok) {
    *error = "bad number \"" + token + "\" for " + rule.label;
    return false;
  }
  const char* limit = nullptr;
  bool counts = rule.type == 'c' || rule.type == 'p';
  if ((rule.type == 's' || rule.type == 'n' || rule.type == 'c') && *value < 0)
    limit = "must not be negative";
  if (rule.type == 'p' && *value < 1) limit = "must be at least 1";
  if (rule.type == 'o' && (*value < 0 || *value > 255)) limit = "must be 0 to 255";
  if (rule.type == 's' && *value > kMaxSeconds) limit = "must be at most 3600 (an hour of game time)";
  if (counts && *value > kMaxCount) limit = "must be at most 108000 (an hour of frames)";
  if (rule.type == 'x' && std::fabs(*value) > kMaxCoordinate) limit = "must be within -1000000 to 1000000";
  if (limit) *error = rule.label + " " + limit + " (got " + token + ")";
  return limit == nullptr;
}

// One argument into the command; false with the reason.
bool readArg(const ArgRule& rule, Cursor& cursor, Command* cmd, std::string* error) {
  if (rule.type == 'R' || rule.type == 'J') {
    // atEnd() skips blanks, but rest() must still see the blank after the command word, so the
    // position is put back before reading.
    size_t at = cursor.position();
    if (rule.type == 'J' && cursor.atEnd()) return true;  // PARAMS left out
    cursor.seek(at);
    if (!cursor.rest(&cmd->rest)) {
      *error = "missing " + rule.label;
      return false;
    }
    cmd->hasRest = true;
    return true;
  }
  std::string token;
  if (!cursor.token(&token, error)) {
    if (!error->empty()) return false;
    if (!rule.optional) {
      *error = "missing " + rule.label;
      return false;
    }
    // The default takes the missing argument's place in `numbers`, so handlers can index it either
    // way. Names get no placeholder, and `names` is simply shorter.
    if (rule.type != 'N' && rule.type != 'K' && rule.type != 'F') cmd->numbers.push_back(rule.defaultValue);
    return true;
  }
  switch (rule.type) {
    case 'b':
      if (token != "true" && token != "false") {
        *error = rule.label + " must be true or false (got \"" + token + "\")";
        return false;
      }
      cmd->flags.push_back(token == "true");
      return true;
    case 'N':
      if (!validPath(token)) {
        *error = "bad node name \"" + token + "\"";
        return false;
      }
      cmd->names.push_back(token);
      return true;
    case 'F':
      if (!isPlainFileName(token)) {
        *error = "\"" + token + "\" is not a plain file name (letters, digits, '-', '_', '.')";
        return false;
      }
      cmd->names.push_back(token);
      return true;
    case 'K':
      cmd->names.push_back(token);
      return true;
    default: {
      double value = 0;
      if (!checkNumber(rule, token, &value, error)) return false;
      cmd->numbers.push_back(value);
      return true;
    }
  }
}

// An optional JSON object (J) must be one; the rest of a line (R) is any text.
bool checkParams(const Command& cmd, std::string* error) {
  // R arguments fill the same `rest` field with free text, so the row's own table entry decides
  // whether it is JSON.
  if (!cmd.hasRest || std::string(cmd.row->args).find("J:") == std::string::npos) return true;
  json_error_t jerr;
  json_t* params = json_loads(cmd.rest.c_str(), 0, &jerr);
  // With flags 0 jansson accepts an object or an array at the top: [1] parses and is refused here,
  // while 5 fails in the parser and leaves `params` null, which both calls accept. The parsed
  // value is dropped; the command keeps the text.
  bool ok = json_is_object(params);
  if (!ok) *error = std::string("PARAMS is not a JSON object: ") + (params ? "not an object" : jerr.text);
  json_decref(params);
  return ok;
}

// A command table entry with its words and argument table split once, not for every line.
struct CompiledSyntax {
  const CommandRow* row;
  std::vector<std::string> words;
  std::vector<ArgRule> args;
};

const std::vector<CompiledSyntax>& compiledSyntax() {
  static const std::vector<CompiledSyntax> table = [] {
    std::vector<CompiledSyntax> out;
    for (const CommandRow* row : commandTable())
      out.push_back({row, splitWords(row->words), argRules(row->args)});
    return out;
  }();
  return table;
}

// The longest table entry whose words start the line.
const CompiledSyntax* matchCommand(const std::string& line, Cursor& cursor) {
  const CompiledSyntax* best = nullptr;
  size_t bestWords = 0, bestPos = 0;
  for (const CompiledSyntax& entry : compiledSyntax()) {
    Cursor probe(line);
    // Only an entry with more words than the best so far is tried, so on equal length the earlier
    // row wins. Given rows "a b" and "a b c", the line "a b c 1" takes the second, in whatever
    // order they stand.
    bool match = entry.words.size() > bestWords;
    for (size_t w = 0; match && w < entry.words.size(); ++w) {
      std::string token, ignored;
      match = probe.token(&token, &ignored) && token == entry.words[w];
    }
    if (!match) continue;
    best = &entry;
    bestWords = entry.words.size();
    bestPos = probe.position();
  }
  // Stops right after the last command word, before the blank that rest() expects.
  cursor.seek(bestPos);
  return best;
}

std::string firstWords(const std::string& line, size_t count) {
  std::vector<std::string> words = splitWords(line);
  std::string out;
  for (size_t i = 0; i < words.size() && i < count; ++i) out += (i ? " " : "") + words[i];
  return out;
}

bool parseLine(const std::string& line, Command* cmd, std::string* error) {
  Cursor cursor(line);
  const CompiledSyntax* entry = matchCommand(line, cursor);
  if (!entry) {
    *error = "unknown command \"" + firstWords(line, 2) + "\"";
    return false;
  }
  cmd->row = entry->row;
  cmd->words = entry->row->words;
  for (const ArgRule& rule : entry->args) {
    if (!readArg(rule, cursor, cmd, error)) {
      *error = cmd->words + ": " + *error;
      return false;
    }
  }
  // atEnd() has moved past the blanks, so the message quotes from the first unread argument. R and
  // J consume the whole line and never get here with leftovers.
  if (!cursor.atEnd()) {
    *error = cmd->words + ": too many arguments (\"" + line.substr(cursor.position()) + "\")";
    return false;
  }
  if (!checkParams(*cmd, error)) {
    *error = cmd->words + ": " + *error;
    return false;
  }
  return true;
}

}  // namespace

const std::vector<const CommandRow*>& commandTable() {
  static const std::vector<const CommandRow*> table = [] {
    std::vector<const CommandRow*> out;
    for (CommandRows group : {inputCommands(), expectationCommands()})
      for (size_t i = 0; i < group.count; ++i) out.push_back(&group.rows[i]);
    return out;
  }();
  return table;
}

bool isPlainFileName(const std::string& name) {
  // A leading dot is refused, which rules out "." and ".." too; the letters allowed below include
  // no path separator.
  if (name.empty() || name[0] == '.' || name.size() > 200) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

ParseResult parseScenario(const std::string& text) {
  ParseResult result;
  // Editors may save a byte-order mark: it is not part of the first command.
  constexpr const char kByteOrderMark[] = "\xEF\xBB\xBF";
  bool marked = text.compare(0, 3, kByteOrderMark) == 0;
  std::istringstream in(marked ? text.substr(3) : text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // Files with CRLF line ends leave a '\r' that isBlank does not skip; it would stick to the
    // last argument.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    // Skipped lines still count in `number`. A '#' further along a line is ordinary text, not a
    // comment.
    if (first == std::string::npos || line[first] == '#') continue;
    Command cmd;
    cmd.line = number;
    std::string error;
    if (!parseLine(line, &cmd, &error)) {
      // Commands parsed before the bad line stay in the result, so callers must look at errorLine
      // before using them.
      result.errorLine = number;
      result.error = error;
      return result;
    }
    result.commands.push_back(std::move(cmd));
  }
  return result;
}

std::vector<OptionLine> leadingOptions(const std::string& text) {
  std::vector<OptionLine> out;
  constexpr const char kByteOrderMark[] = "\xEF\xBB\xBF";
  std::istringstream in(text.compare(0, 3, kByteOrderMark) == 0 ? text.substr(3) : text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    if (line[first] != '#') break;  // the first command ends the heading
    // The marker must start in the first column; an indented one is a plain comment.
    if (line.compare(0, 5, "#@ --") != 0) continue;
    std::vector<std::string> words = splitWords(line.substr(3));
    // The text from offset 3 begins with "--", so words[0] exists. "#@ --seed 7" gives name
    // "--seed" and value "7"; a third word only clears wellFormed.
    out.push_back({number, words[0], words.size() > 1 ? words[1] : "", words.size() > 1, words.size() <= 2});
  }
  return out;
}

}  // namespace host
