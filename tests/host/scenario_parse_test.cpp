// Scenario files: what the parser accepts, and every malformed line it turns down with its number and reason.
#include <gtest/gtest.h>

#include "host/desktop/scenario.h"
#include "tests/host/host_testing.h"

namespace {

// A line the parser must refuse, with a part of the reason it must give. Rows may quote only the
// telling part of the message, since it is searched for and not compared whole.
struct Bad {
  const char* line;
  const char* reason;
};

// Numbers are plain decimals, so exponents and "nan" are bad numbers, while a readable number
// outside its range gets a message naming the limit. The two upper limits agree with each other:
// 3600 s at 30 frames a second is 108000 frames, and the rows with 3600.5 and 108001 sit just past
// them.
const Bad kBad[] = {
    {"jump 3", "unknown command \"jump 3\""},
    {"wait", "wait: missing SECONDS"},
    {"wait -1", "wait: SECONDS must not be negative (got -1)"},
    {"wait 1e3", "wait: bad number \"1e3\" for SECONDS"},
    {"wait nan", "bad number \"nan\""},
    {"wait 1 2", "wait: too many arguments (\"2\")"},
    {"frames 1.5", "frames: bad number \"1.5\" for N"},
    {"frames 99999999999", "bad number \"99999999999\""},
    {"tap 10", "tap: missing Y"},
    {"drag 1 2 3 4 0", "drag: STEPS must be at least 1 (got 0)"},
    {"down 1 2 -1", "down: ID must not be negative"},
    {"tapnode", "tapnode: missing NAME"},
    {"tapnode \"open", "tapnode: unterminated quoted name"},
    {"tapnode a//b", "tapnode: bad node name \"a//b\""},
    {"rubnode a b", "rubnode: missing COUNT"},
    {"key home", "unknown command \"key home\""},
    {"java", "java: missing TEXT"},
    {"store bool k yes", "store bool: VALUE must be true or false (got \"yes\")"},
    {"store int k 1.5", "store int: bad number \"1.5\" for N"},
    {"store string k", "store string: missing TEXT"},
    {"shot ../escape", "is not a plain file name"},
    {"shot .hidden", "is not a plain file name"},
    {"tree a/b", "is not a plain file name"},
    {"expect", "unknown command \"expect\""},
    {"expect key float k 1", "unknown command \"expect key\""},
    {"expect sent showAd [1]", "expect sent: PARAMS is not a JSON object"},
    {"expect sent showAd {", "expect sent: PARAMS is not a JSON object"},
    {"expect opacity n 256", "expect opacity: N must be 0 to 255 (got 256)"},
    {"expect visible n maybe", "expect visible: VALUE must be true or false"},
    {"expect position n 1", "expect position: missing Y"},
    {"start", "start: missing NAME"},
    // No line may keep a run going for ever, nor hand a float more than it holds.
    {"wait 99999999999999999999", "wait: SECONDS must be at most 3600"},
    {"until scene MainMenu 3600.5", "until scene: SECONDS must be at most 3600"},
    {"frames 108001", "frames: N must be at most 108000"},
    {"drag 1 2 3 4 200000", "drag: STEPS must be at most 108000"},
    {"rubnode a b 2000000", "rubnode: COUNT must be at most 108000"},
    {"tap 1000000000000000000000000000000000000000 5", "tap: X must be within -1000000 to 1000000"},
    {"expect position n 0 -1000000.5", "expect position: Y must be within"},
};

TEST(ScenarioParse, MalformedLinesNameLineAndReason) {
  for (const Bad& bad : kBad) {
    // Comments and blank lines count as lines.
    host::ParseResult r = host::parseScenario("# intro\n\n  wait 1\n" + std::string(bad.line) + "\nwait 1\n");
    // The bad line is the fourth, after a comment, a blank line and an indented command. The valid
    // line behind it makes sure the number is that of the culprit and not of the last line read.
    EXPECT_EQ(r.errorLine, 4) << bad.line;
    EXPECT_NE(r.error.find(bad.reason), std::string::npos) << bad.line << ": got " << r.error;
  }
}

TEST(ScenarioParse, ArgumentsAndDefaults) {
  host::ParseResult r = host::parseScenario(
      "\xEF\xBB\xBFuntil scene MainMenu\r\n"  // with the byte-order mark some editors write
      "drag 1 2.5 -3 4\n"
      "tapnode \" butn1\"\n"
      "java  {\"a\": 1} # not a comment\n"
      "expect effect sounds/pouring-sounds (1).wav\n"
      "expect sent showAd {\"bundleid\": \"x\"}\n"
      "\t# indented comment\n"
      "down 5 6 2\n"
      "wait 3600\n"
      "frames 108000\n");
  // An errorLine of 0 means success, as real lines count from 1.
  ASSERT_EQ(r.errorLine, 0) << r.error;
  // Ten lines give nine commands, because the indented comment yields none. The last two sit
  // exactly on the upper limits, which are therefore allowed values.
  ASSERT_EQ(r.commands.size(), 9u);
  EXPECT_EQ(r.commands[0].words, "until scene");
  // The name must come out without the carriage return that ends its line.
  EXPECT_EQ(r.commands[0].names, std::vector<std::string>{"MainMenu"});
  // No time was given, so the parser itself fills in the default of 30 seconds; the runner can
  // count on the number being there.
  EXPECT_EQ(r.commands[0].numbers, std::vector<double>{30});
  // Only four numbers were written; the 10 is the default for STEPS.
  EXPECT_EQ(r.commands[1].numbers, (std::vector<double>{1, 2.5, -3, 4, 10}));
  // Quotes keep the leading blank, which is part of the node's name.
  EXPECT_EQ(r.commands[2].names, std::vector<std::string>{" butn1"});
  EXPECT_EQ(r.commands[3].rest, " {\"a\": 1} # not a comment");  // the rest after exactly one blank
  EXPECT_EQ(r.commands[4].rest, "sounds/pouring-sounds (1).wav");
  EXPECT_EQ(r.commands[5].rest, "{\"bundleid\": \"x\"}");
  EXPECT_EQ(r.commands[6].numbers, (std::vector<double>{5, 6, 2}));
  EXPECT_EQ(r.commands[6].line, 8);
}

// A malformed script is refused before anything runs, with the line on standard error.
class MalformedRun : public host_testing::RunnerTest {};

TEST_F(MalformedRun, StatusTwoBeforeLaunch) {
  EXPECT_EQ(run("wait 1\nwait x\n", false), 2);
  EXPECT_EQ(errors_, "test.play:2: wait: bad number \"x\" for SECONDS\n");
  EXPECT_EQ(trace_, "");
}

}  // namespace
