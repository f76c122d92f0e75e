/*
 * Fetches a small JSON document over HTTP and reduces it to checked application ids and optional
 * counts. request() starts the GET; its callback passes the body to parseReply(), where fill()
 * reads the members into a Reply through readId, readIdPair and readCount. A bad member costs only
 * itself: it adds a line to problems and the rest is still read. The callback logs those lines,
 * then hands the Reply on if any() finds an id, or else takes the failure path.
 */
#include "promo/PromoService.h"

#include <jansson.h>

#include <cctype>
#include <climits>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/services/http.h"

namespace promo {
namespace {

constexpr const char* kTag = "Get Response";
constexpr float kConnectSeconds = 4.0f;
constexpr long kStatusOk = 200;
// Goes to httpGet with the request and is checked again in parseReply, which can also be called on
// its own.
constexpr size_t kMaxReplyBytes = 64 * 1024;  // a few ids; anything far larger is not our service
constexpr size_t kMaxAppIdLength = 255;
constexpr size_t kExcerptLength = 40;  // how much of a rejected value a log line shows

// getenv gives null for an unset variable, and a std::string must not be built from null.
const char* envOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Printable ASCII only, shortened: rejected values come from outside and end up in the log.
std::string excerpt(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Tested before the append, so 40 characters come back whole and a 41st becomes "...".
    if (out.size() >= kExcerptLength) return out + "...";
    out += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
  }
  return out;
}

bool isSegmentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Reads one id member into `out`; a present but unusable value is named in `problems`.
void readId(json_t* value, const std::string& where, std::string* out, std::vector<std::string>* problems) {
  // An absent member is normal and is not reported; a JSON null counts as present and is reported
  // below as not a string.
  if (!value) return;
  const char* text = json_string_value(value);
  if (!text) {
    problems->push_back("\"" + where + "\" is not a string");
    return;
  }
  if (!isValidAppId(text)) {
    problems->push_back("\"" + where + "\": \"" + excerpt(text) + "\" is not an application id");
    return;
  }
  *out = text;
}

void readIdPair(json_t* doc, const char* key, std::string (&out)[2], std::vector<std::string>* problems) {
  json_t* pair = json_object_get(doc, key);
  if (!pair) return;
  if (!json_is_array(pair) || json_array_size(pair) != 2) {
    problems->push_back(std::string("\"") + key + "\" is not a list of two ids");
    return;
  }
  // Read into a local pair first: each bad id gets its own problem line, while `out` stays
  // untouched unless both are good.
  std::string ids[2];
  for (size_t i = 0; i < 2; ++i)
    readId(json_array_get(pair, i), key + ("[" + std::to_string(i) + "]"), &ids[i], problems);
  // A thumbnail leads to one of two apps; half a pair would leave one of its links dead.
  if (ids[0].empty() || ids[1].empty()) return;
  out[0] = ids[0];
  out[1] = ids[1];
}

// `has` tells a count of 0 from a missing one. 3.0 is a JSON real and is refused; the range is
// checked on the wider JSON integer before it is narrowed to int.
void readCount(json_t* doc, const char* key, bool* has, int* out, std::vector<std::string>* problems) {
  json_t* value = json_object_get(doc, key);
  if (!value) return;
  if (!json_is_integer(value) || json_integer_value(value) < INT_MIN || json_integer_value(value) > INT_MAX) {
    problems->push_back(std::string("\"") + key + "\" is not a whole number");
    return;
  }
  *has = true;
  *out = static_cast<int>(json_integer_value(value));
}

void fill(json_t* doc, Reply* reply) {
  readId(json_object_get(doc, "promotedApp"), "promotedApp", &reply->promotedApp, &reply->problems);
  readId(json_object_get(doc, "newApp"), "newApp", &reply->newApp, &reply->problems);
  readId(json_object_get(doc, "exitPromoApp"), "exitPromoApp", &reply->exitPromoApp, &reply->problems);
  readIdPair(doc, "exitThumbA", reply->exitThumbA, &reply->problems);
  readIdPair(doc, "exitThumbB", reply->exitThumbB, &reply->problems);
  readCount(doc, "useCase", &reply->hasUseCase, &reply->useCase, &reply->problems);
  readCount(doc, "load", &reply->hasLoad, &reply->load, &reply->problems);
  readCount(doc, "show", &reply->hasShow, &reply->show, &reply->problems);
}

}  // namespace

Addresses& addresses() {
  static Addresses a{envOrEmpty("MARKETDAY_PROMO_URL"), envOrEmpty("MARKETDAY_PROMO_EXIT_URL")};
  return a;
}

// "a.b1" passes: 'a' opens segment 1, the dot asks for another, 'b' opens segment 2. "a..b" fails
// at the second dot, "a." ends still waiting for a segment, and "a" has only one.
bool isValidAppId(const std::string& id) {
  if (id.empty() || id.size() > kMaxAppIdLength) return false;
  int segments = 0;
  bool segmentStart = true;
  for (char c : id) {
    if (segmentStart) {
      if (!std::isalpha(static_cast<unsigned char>(c))) return false;
      segmentStart = false;
      ++segments;
    } else if (c == '.') {
      segmentStart = true;
    } else if (!isSegmentChar(c)) {
      return false;
    }
  }
  return !segmentStart && segments >= 2;
}

// Element 0 speaks for its pair, since readIdPair fills both or neither. Counts do not matter
// here: a reply holding only "load" ends in request's failure path.
bool Reply::any() const {
  return !promotedApp.empty() || !newApp.empty() || !exitPromoApp.empty() || !exitThumbA[0].empty() ||
         !exitThumbB[0].empty();
}

Reply parseReply(const char* data, size_t size) {
  Reply reply;
  if (size > kMaxReplyBytes) {
    reply.problems.push_back("reply of " + std::to_string(size) + " bytes is too large");
    return reply;
  }
  json_error_t error;
  // A repeated key rejects the whole document, not just that member.
  json_t* doc = json_loadb(data, size, JSON_REJECT_DUPLICATES, &error);
  if (!doc) {
    reply.problems.push_back("reply is not JSON (line " + std::to_string(error.line) + ": " +
                             excerpt(error.text) + ")");
    return reply;
  }
  // A bare number or string already fails in json_loadb, so the else branch is for a top-level
  // array.
  if (json_is_object(doc)) {
    fill(doc, &reply);
  } else {
    reply.problems.push_back("reply is not a JSON object");
  }
  // The getters only lend references, so this one release frees the tree; the Reply holds its own
  // copies.
  json_decref(doc);
  return reply;
}

std::string storeLink(const std::string& id) { return "market://details?id=" + id; }

void request(const std::string& url, std::function<void(const Reply&)> onReply,
             std::function<void()> onFailure) {
  // Captures onFailure by value because the answer arrives after request() has returned.
  auto fail = [onFailure](const std::string& why) {
    eng::log("promotion reply dropped: %s", why.c_str());
    if (onFailure) onFailure();
  };
  eng::httpGet(
      url, kTag, kConnectSeconds,
      [onReply, fail](const eng::HttpResponse& response) {
        if (!response.succeeded) return fail("no answer (" + response.error + ")");
        if (response.status != kStatusOk) return fail("status " + std::to_string(response.status));
        Reply reply = parseReply(response.body.data(), response.body.size());
        for (const std::string& problem : reply.problems) eng::log("promotion reply: %s", problem.c_str());
        if (!reply.any()) return fail("no usable store id");
        onReply(reply);
      },
      kMaxReplyBytes);
}

}  // namespace promo
