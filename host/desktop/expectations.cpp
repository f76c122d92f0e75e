// The expectations: what a scenario checks of the running game and of what it did since the last mark.
#include <jansson.h>

#include <cmath>
#include <cstdio>
#include <iterator>

#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/services/store.h"
#include "host/desktop/commands.h"
#include "host/desktop/session.h"

namespace host {

namespace {

// Applied to each axis separately and inclusive, so that rounding in a computed position does not
// fail a check: for an expected x of 100, 100.005 passes and 100.02 does not.
constexpr double kPositionTolerance = 0.01;  // design units
constexpr size_t kSeenListed = 8;            // how many seen values a failure message lists

// Stored as the variant of the three "expect key" rows, which share expectKey().
enum KeyType { kBool, kInt, kString };

// The expectations that look for one event kind since the mark, by one text field of it.
struct LookBack {
  eng::Ev kind;
  bool wanted;  // true: must have happened; false: must not
  const char* noun;
  bool fieldB;  // the text compared is Event::b (else Event::a)
};

// In the order of LookBackRow.
enum LookBackRow { kEffect, kNotEffect, kMusic, kUrl, kLog, kAnim, kNotAnim };
// Indexed directly by CommandRow::variant, so the rows and the enum must change together: kAnim is
// 5 and picks the sixth row, the wanted Anim rule.
constexpr LookBack kLookBacks[] = {
    {eng::Ev::Effect, true, "effect", false}, {eng::Ev::Effect, false, "effect", false},
    {eng::Ev::Music, true, "music", false},   {eng::Ev::Url, true, "url", false},
    {eng::Ev::Log, true, "log line", false},  {eng::Ev::Anim, true, "anim", true},
    {eng::Ev::Anim, false, "anim", true},
};

// The last few values seen, for a failure message; message texts are JSON already and go unquoted.
std::string listed(const std::vector<std::string>& values, bool quote = true) {
  if (values.empty()) return "none";
  std::string out;
  // Keeps the newest values. With 11 of them, from is 3: the text starts with "... " and lists the
  // values at 3 to 10.
  size_t from = values.size() > kSeenListed ? values.size() - kSeenListed : 0;
  if (from > 0) out = "... ";
  for (size_t i = from; i < values.size(); ++i)
    out += (i > from ? ", " : "") + (quote ? quoted(values[i]) : values[i]);
  return out;
}

// The name and parameters of an outgoing message text; false when it is not one.
bool splitMessage(const std::string& text, std::string* name, json_t** params) {
  // Text that is not JSON gives null, which the type checks below reject and json_decref()
  // accepts, so one failure path serves every case.
  json_t* message = json_loads(text.c_str(), 0, nullptr);
  json_t* nameValue = json_is_object(message) ? json_object_get(message, "calling_method_name") : nullptr;
  if (!json_is_string(nameValue)) {
    json_decref(message);
    return false;
  }
  *name = json_string_value(nameValue);
  *params = json_incref(json_object_get(message, "calling_method_params"));
  // The name was copied and params took a reference of its own, so both outlive the message. The
  // caller must release *params, which is null when the message has no such member. On failure
  // *params is left untouched, so callers start it at null.
  json_decref(message);
  return true;
}

int expectScene(Session& s, const Command& c) {
  if (s.sceneIs(c.names[0])) return kOk;
  // The suffix tells a check that came during a transition from one that found the wrong scene at
  // rest.
  std::string state = s.sceneName() + (eng::director().isTransitioning() ? " (changing scene)" : "");
  return s.fail(c, "expected scene " + c.names[0] + ", running " + state);
}

// A value that does not convert to the type asked for reads as the default: read twice with two defaults to
// tell it from a value that happens to equal one of them.
int expectKey(Session& s, const Command& c) {
  const std::string& key = c.names[0];
  eng::Store& store = eng::store();
  // Checked first because an absent key would read as the default below, and for a string that is
  // an empty text that could match.
  if (!store.has(key)) return s.fail(c, "key " + quoted(key) + " is absent");
  std::string want, got;
  bool converts = true;
  if (c.row->variant == kBool) {
    want = c.flags[0] ? "true" : "false";
    bool value = store.getBool(key, false);
    // A stored false reads as false both times, so it converts. A value that is no bool follows
    // the default, false and then true, and the two reads differ.
    converts = value == store.getBool(key, true);
    got = value ? "true" : "false";
  } else if (c.row->variant == kInt) {
    want = std::to_string(static_cast<int>(c.numbers[0]));
    int value = store.getInt(key, 0);
    converts = value == store.getInt(key, 1);
    got = std::to_string(value);
  } else {
    want = c.rest;
    got = store.getString(key, "");
  }
  // Both conditions are needed: an unreadable value leaves got at "0" for an int, which would
  // satisfy an expected 0 if converts were not tested.
  if (converts && want == got) return kOk;
  std::string written = " (written as " + store.typeOf(key) + ")";
  if (!converts)
    return s.fail(c, "key " + quoted(key) + ": expected " + quoted(want) + ", its value " +
                         quoted(store.getString(key, "")) + " does not read as " +
                         (c.row->variant == kBool ? "bool" : "int") + written);
  return s.fail(c, "key " + quoted(key) + ": expected " + quoted(want) + ", read " + quoted(got) + written);
}

int expectSent(Session& s, const Command& c) {
  // Stays null when the scenario gives no PARAMS, and then the name alone decides the match.
  json_t* want = c.hasRest ? json_loads(c.rest.c_str(), 0, nullptr) : nullptr;
  std::vector<std::string> seen;
  bool found = false;
  for (const Seen& got : s.events().sinceMark(eng::Ev::Send)) {
    std::string name;
    json_t* params = nullptr;
    if (!splitMessage(got.event.a, &name, &params)) continue;
    // Parameters are compared by value, so the order of their keys does not matter. A message
    // without any counts as JSON null, which no PARAMS object equals.
    found = name == c.names[0] && (!want || json_equal(want, params ? params : json_null()));
    // Released on every pass, before the break, since splitMessage() handed over a reference.
    json_decref(params);
    if (found) break;
    seen.push_back(got.event.a);
  }
  json_decref(want);
  if (found) return kOk;
  return s.fail(c, "expected " + c.names[0] + (c.hasRest ? " " + c.rest : "") + " " + s.sinceMark() +
                       "; sent: " + listed(seen, false));
}

int expectNotSent(Session& s, const Command& c) {
  for (const Seen& got : s.events().sinceMark(eng::Ev::Send)) {
    std::string name;
    json_t* params = nullptr;
    bool ok = splitMessage(got.event.a, &name, &params);
    // Comes before the test so that the early return does not leak it; after a failed split it is
    // still null, which json_decref() accepts.
    json_decref(params);
    if (ok && name == c.names[0])
      return s.fail(c, c.names[0] + " was sent in frame " + std::to_string(got.frame) + ": " + got.event.a);
  }
  return kOk;
}

int expectLookBack(Session& s, const Command& c) {
  const LookBack* rule = &kLookBacks[c.row->variant];
  // The rows with an R argument fill rest; the two anim rows take a K argument, which arrives in
  // names[0].
  const std::string& want = c.hasRest ? c.rest : c.names[0];
  std::vector<std::string> seen;
  for (const Seen& got : s.events().sinceMark(rule->kind)) {
    const std::string& text = rule->fieldB ? got.event.b : got.event.a;
    // The same match decides both kinds of rule in opposite ways: it fails an unwanted event at
    // once and satisfies a wanted one. The whole text must be equal, so a part of a log line does
    // not match.
    if (text == want && !rule->wanted)
      return s.fail(c, std::string(rule->noun) + " " + quoted(want) + " was started in frame " +
                           std::to_string(got.frame));
    if (text == want) return kOk;
    seen.push_back(text);
  }
  // Reaching this point means nothing matched, which is success for the "not" rules.
  if (!rule->wanted) return kOk;
  return s.fail(c, "expected " + std::string(rule->noun) + " " + quoted(want) + " " + s.sinceMark() +
                       "; seen: " + listed(seen));
}

int expectVisible(Session& s, const Command& c) {
  std::string why;
  eng::Node* n = s.node(c, 0, &why);
  // A node that is not found fails the check even when the expected value is false.
  if (!n) return s.fail(c, why);
  if (n->isVisible() == c.flags[0]) return kOk;
  return s.fail(c, quoted(c.names[0]) + " is " + (n->isVisible() ? "visible" : "not visible"));
}

int expectOpacity(Session& s, const Command& c) {
  std::string why;
  eng::Node* n = s.node(c, 0, &why);
  if (!n) return s.fail(c, why);
  if (n->opacity() == static_cast<int>(c.numbers[0])) return kOk;
  return s.fail(c, quoted(c.names[0]) + ": expected opacity " + decimal(c.numbers[0]) + ", is " +
                       std::to_string(n->opacity()));
}

int expectPosition(Session& s, const Command& c) {
  std::string why;
  eng::Node* n = s.node(c, 0, &why);
  if (!n) return s.fail(c, why);
  // The two x arguments arrive in the order written: numbers[0] is x and numbers[1] is y.
  double dx = n->positionX() - c.numbers[0], dy = n->positionY() - c.numbers[1];
  if (std::fabs(dx) <= kPositionTolerance && std::fabs(dy) <= kPositionTolerance) return kOk;
  return s.fail(c, quoted(c.names[0]) + ": expected position (" + decimal(c.numbers[0]) + ", " +
                       decimal(c.numbers[1]) + "), is (" + decimal(n->positionX()) + ", " +
                       decimal(n->positionY()) + ")");
}

int expectExit(Session& s, const Command& c) {
  if (eng::director().hasEnded()) return kOk;
  return s.fail(c, "the game is still running (scene " + s.sceneName() + ")");
}

// Arguments are filed by type and counted within it, so the handlers' indexes depend on these
// strings: "K:KEY b:VALUE" fills names[0] and flags[0]. No row sets kSteps, so an expectation is
// not barred once the game has ended, which "expect exit" relies on.
const CommandRow kCommands[] = {
    {"expect scene", "K:NAME", expectScene},
    {"expect key bool", "K:KEY b:VALUE", expectKey, 0, kBool},
    {"expect key int", "K:KEY i:N", expectKey, 0, kInt},
    {"expect key string", "K:KEY R:TEXT", expectKey, 0, kString},
    {"expect sent", "K:NAME J:PARAMS", expectSent},
    {"expect not-sent", "K:NAME", expectNotSent},
    {"expect effect", "R:PATH", expectLookBack, 0, kEffect},
    {"expect not-effect", "R:PATH", expectLookBack, 0, kNotEffect},
    {"expect music", "R:PATH", expectLookBack, 0, kMusic},
    {"expect url", "R:URL", expectLookBack, 0, kUrl},
    {"expect log", "R:TEXT", expectLookBack, 0, kLog},
    {"expect anim", "K:NAME", expectLookBack, 0, kAnim},
    {"expect not-anim", "K:NAME", expectLookBack, 0, kNotAnim},
    {"expect visible", "N:NAME b:VALUE", expectVisible},
    {"expect opacity", "N:NAME o:N", expectOpacity},
    {"expect position", "N:NAME x:X x:Y", expectPosition},
    {"expect exit", "", expectExit},
};

}  // namespace

// Hands out a pointer to the static table, so the rows stay valid for the whole run.
CommandRows expectationCommands() { return {kCommands, std::size(kCommands)}; }

}  // namespace host
