// The message bridge: outgoing text, incoming messages and what they store.
#include "base/keys.h"
#include "bridge/NDKHelper.h"
#include "bridge/Utf16.h"
#include "engine/core/objects.h"
#include "shell_testing.h"

namespace {

using shell_testing::ShellTest;

// Hands over pointer and length rather than a C string, so the empty message below is a plain call
// with size 0.
void deliver(const std::string& text) { handleIncomingMessage(text.data(), text.size()); }

// Pastes `n` between the quotes unescaped, so it must hold no quote or backslash. The number thus
// always arrives as a JSON string, never as a JSON number.
std::string unity(const char* n) {
  return std::string(R"({"calling_method_name":"returnFromUnity","calling_method_params":{"bundleid":")") +
         n + "\"}}";
}

// Works on two records, the events that `texts()` and `writes()` read and the messages in `sent_`;
// a test that looks at both has to reset both.
class BridgeTest : public ShellTest {
 protected:
  // The message just delivered wrote no key, sent nothing, logged `logs` and wrote `stderrLine` (a prefix;
  // nullptr: nothing) to standard error. Clears the record for the next message.
  void expectDropped(const std::string& what, const char* stderrLine, const std::vector<std::string>& logs) {
    EXPECT_TRUE(writes().empty()) << what;
    EXPECT_TRUE(sent_.empty()) << what;
    EXPECT_EQ(texts(eng::Ev::Log), logs) << what;
    const std::vector<std::string> errors = texts(eng::Ev::Stderr);
    // Exactly one line is expected, but only its beginning is compared, which leaves the parser's
    // own wording after it free.
    if (stderrLine) {
      EXPECT_EQ(errors.size(), 1u) << what;
      // EXPECT_EQ above does not stop the test, so the emptiness check must come before
      // `errors[0]`.
      EXPECT_TRUE(!errors.empty() && errors[0].rfind(stderrLine, 0) == 0)
          << what << ": " << testing::PrintToString(errors);
    } else {
      EXPECT_TRUE(errors.empty()) << what;
    }
    mark();
    sent_.clear();
  }
};

// Four sends give three messages: the one with an empty method name is dropped whole, while an
// unconvertible value costs only its own entry.
TEST_F(BridgeTest, OutgoingTextIsCompactAsciiAndLeavesOutWhatCannotBeConverted) {
  SendMessageWithParams("showAd", nullptr);
  SendMessageWithParams("loadAdMobInterstitial", bundleParams("loadADMob"));
  auto* mixed = eng::DictionaryObject::create();
  mixed->set("name", eng::StringObject::create("caf\xc3\xa9"));
  mixed->set("count", eng::NumberObject::create(3));
  SendMessageWithParams("savePhoto", mixed);
  SendMessageWithParams("", nullptr);
  // The pool is emptied before the checks, so the recorded texts are compared when the parameter
  // objects are no longer needed.
  eng::drainAutoreleasePool();

  const std::vector<std::string> expected = {
      R"({"calling_method_name":"showAd"})",
      R"({"calling_method_name":"loadAdMobInterstitial","calling_method_params":{"bundleid":"loadADMob"}})",
      R"({"calling_method_name":"savePhoto","calling_method_params":{"name":"caf\u00E9"}})",
  };
  EXPECT_EQ(sent_, expected);
  EXPECT_EQ(texts(eng::Ev::Send), expected);
}

// The number 3 vanishes without a null in its place, so four elements become three. An empty array
// is convertible and stays as [].
TEST_F(BridgeTest, ArraysAreConvertedInOrderWithoutTheirUnconvertibleElements) {
  auto* inner = eng::DictionaryObject::create();
  inner->set("b", eng::StringObject::create("c"));
  auto* list = eng::ArrayObject::create();
  list->add(eng::StringObject::create("a"));
  list->add(eng::NumberObject::create(3));
  list->add(inner);
  list->add(eng::ArrayObject::create());
  auto* params = eng::DictionaryObject::create();
  params->set("list", list);
  SendMessageWithParams("savePhoto", params);
  SendMessageWithParams("showAd", eng::NumberObject::create(1));  // no object: no parameters at all
  eng::drainAutoreleasePool();
  const std::vector<std::string> expected = {
      R"({"calling_method_name":"savePhoto","calling_method_params":{"list":["a",{"b":"c"},[]]}})",
      R"({"calling_method_name":"showAd"})",
  };
  EXPECT_EQ(sent_, expected);
}

TEST_F(BridgeTest, AMissingJavaMethodSendsNothing) {
  eng::clearJavaStaticMethods();
  SendMessageWithParams("showAd", nullptr);
  // The Send event is absent as well: a call that finds no Java method leaves only the log line.
  EXPECT_TRUE(texts(eng::Ev::Send).empty());
  // Must be an ASSERT, because `back()` on an empty vector is undefined.
  ASSERT_FALSE(texts(eng::Ev::Log).empty());
  EXPECT_NE(texts(eng::Ev::Log).back().find("Failed to find static method id of"), std::string::npos);
}

TEST_F(BridgeTest, RewardedVideoNumbersSetTheirKeyAndNothingElse) {
  struct Case {
    const char* bundle;
    std::vector<std::string> writes;
    const char* log;
  };
  // The order matters at the end: "0" sets unityAdLoaded to true and the later "5" sets it to
  // false, which the check after the loop reads. The saturated values match no key, so they are
  // logged and nothing is written.
  const Case cases[] = {
      {"abc", {"unityAdLoaded=true"}, "returnFromUnity 0"},        // not a number reads as 0 ...
      {"99999999999999999999", {}, "returnFromUnity 2147483647"},  // ... and a huge one saturates
      {"-123456789012345678901234567890", {}, "returnFromUnity -2147483648"},
      {" +12abc", {"video12Viewed=true"}, "returnFromUnity 12"},  // reading stops at the first non-digit
      {"12", {"video12Viewed=true"}, "returnFromUnity 12"},
      {"10", {"video10Viewed=true"}, "returnFromUnity 10"},
      {"33", {"video33Viewed=true"}, "returnFromUnity 33"},
      {"0", {"unityAdLoaded=true"}, "returnFromUnity 0"},
      {"5", {"unityAdLoaded=false"}, "returnFromUnity 5"},
      {"7", {}, "returnFromUnity 7"},
      {"14", {}, "returnFromUnity 14"},
  };
  for (const Case& c : cases) {
    mark();
    deliver(unity(c.bundle));
    EXPECT_EQ(writes(), c.writes) << c.bundle;
    EXPECT_EQ(texts(eng::Ev::Log), std::vector<std::string>{c.log}) << c.bundle;
  }
  // The default is true, so an absent key would fail here too; only a stored false passes.
  EXPECT_FALSE(eng::store().getBool("unityAdLoaded", true)) << "5 after 0 leaves it false";
}

TEST_F(BridgeTest, BannerHeightIsStoredAndHideAdAnswered) {
  // Width and height differ on purpose: 1 - 150 / 1000 gives the logged 0.85, whereas dividing by
  // the width would give 0.9.
  eng::director().setFrameSize({1500, 1000});
  deliver(R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":"150"}})");
  EXPECT_EQ(eng::store().getInt(keys::adData, 0), 150);
  EXPECT_TRUE(eng::store().getBool(keys::scaleY, false));
  EXPECT_EQ(sent_, std::vector<std::string>{R"({"calling_method_name":"hideAd"})"});
  const std::vector<std::string> logs = {"in helper", "ad size form java 150.000000",
                                         "device scene height 1000", "scale of scene 0.850000",
                                         "breaked here"};
  EXPECT_EQ(texts(eng::Ev::Log), logs);

  deliver(R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":"90"}})");
  EXPECT_EQ(eng::store().getInt(keys::adData, 0), 90) << "the second height wins";
}

TEST_F(BridgeTest, BadMessagesAreDroppedWithoutAnyWrite) {
  struct Case {
    const char* text;
    const char* stderrLine;  // nullptr: nothing on standard error
    std::vector<std::string> logs;
  };
  // The logs show how far each message gets. The first two fail in the parser, the next four stop
  // before any log line, and the last two reach "in helper" but change nothing. A bundleid of 10
  // without quotes must not count as "10", which would write video10Viewed.
  const Case cases[] = {
      {R"({"calling_method_name":)", "error: on line 1: ", {}},
      {"", "error: on line 1: ", {}},
      {R"({"calling_method_params":{"bundleid":"10"}})", nullptr, {}},
      {R"({"calling_method_name":7})", nullptr, {}},
      {R"({"calling_method_name":"returnFromUnity"})", nullptr, {}},
      {R"({"calling_method_name":"returnFromUnity","calling_method_params":{"bundleid":10}})", nullptr, {}},
      {R"({"calling_method_name":"returnFromBanner","calling_method_params":{}})", nullptr, {"in helper"}},
      {R"({"calling_method_name":"somethingElse"})", nullptr, {"in helper"}},
  };
  for (const Case& c : cases) {
    deliver(c.text);
    expectDropped(c.text, c.stderrLine, c.logs);
  }
}

// Size and depth are jansson's business alone: a valid message of 70 KB or 40 levels is handled as any
// other, and text beyond jansson's own depth limit gets its parse error.
TEST_F(BridgeTest, LargeAndDeepMessagesAreHandledAsAnyOther) {
  // Left without its closing brace, so that each text below can append one more member and close
  // the object itself.
  const std::string banner =
      R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":"150"})";
  // In the third text the brackets stand inside a string, past an escaped quote, so they must not
  // count as nesting.
  const std::string valid[] = {
      banner + R"(,"pad":")" + std::string(70000, 'x') + "\"}",
      banner + R"(,"d":)" + std::string(40, '[') + std::string(40, ']') + "}",
      banner + R"(,"n":"{{{{[[[[\"{{{{"})",
  };
  for (const std::string& text : valid) {
    deliver(text);
    EXPECT_EQ(eng::store().getInt(keys::adData, 0), 150) << text.substr(0, 80);
    EXPECT_TRUE(texts(eng::Ev::Stderr).empty()) << text.substr(0, 80);
    // Reset, so that the next 150 can only come from the next message.
    eng::store().setInt(keys::adData, 0);
  }
  // The valid messages left writes and answers behind, and expectDropped requires both records to
  // be empty.
  mark();
  sent_.clear();
  const std::string tooDeep = banner + ",\"x\":" + std::string(100000, '{');
  deliver(tooDeep);
  expectDropped("100000 open braces", "error: on line 1: ", {});
}

// Java hands over UTF-16; the parser gets standard UTF-8, with U+FFFD for a surrogate without its partner.
TEST(Utf16, ConvertsToStandardUtf8) {
  struct Case {
    const char* what;
    std::u16string in;
    std::string out;
  };
  const Case cases[] = {
      {"ascii", u"{\"a\":1}", "{\"a\":1}"},
      {"two and three bytes", u"caf\u00e9 \u20ac", "caf\xc3\xa9 \xe2\x82\xac"},
      {"outside the BMP", u"\U0001F34E", "\xf0\x9f\x8d\x8e"},
      {"last code point", u"\U0010FFFF", "\xf4\x8f\xbf\xbf"},
      {"lone high surrogate", std::u16string{u'a', char16_t(0xD83C), u'b'},
       "a\xef\xbf\xbd"
       "b"},
      {"high surrogate at the end", std::u16string{u'a', char16_t(0xD83C)}, "a\xef\xbf\xbd"},
      {"lone low surrogate", std::u16string{char16_t(0xDF4E), u'b'},
       "\xef\xbf\xbd"
       "b"},
      {"swapped pair", std::u16string{char16_t(0xDF4E), char16_t(0xD83C)}, "\xef\xbf\xbd\xef\xbf\xbd"},
      {"nul", std::u16string(1, u'\0'), std::string(1, '\0')},
      {"empty", u"", ""},
  };
  // The length is passed along, so a U+0000 is converted to one zero byte instead of ending the
  // text.
  for (const Case& c : cases) EXPECT_EQ(utf8FromUtf16(c.in.data(), c.in.size()), c.out) << c.what;
}

}  // namespace
