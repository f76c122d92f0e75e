// The marketday program itself: its command line, determinism of a headless run, and record -> replay.
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <regex>

#include "tests/host/host_testing.h"

namespace {

using host_testing::readFile;

// Runs the built program through the shell and judges it from outside, by exit status, standard
// output, standard error and the files it leaves. Most tests write a scenario into the test folder
// and pass it to traceOf, which calls marketday with the trace sent to standard output. Status 0
// means the scenario ran through, 1 that one of its expectations failed and 2 that the command
// line or scenario was refused. out_ and err_ hold the latest run only, so they have to be checked
// before the next one starts.
class Binary : public host_testing::RunnerTest {
 protected:
  // Runs marketday with `args`; standard output and error go to files in the test folder.
  int marketday(const std::string& args) {
    // args reaches the shell as it is, so callers quote their own paths; this is also how ''
    // arrives as an empty argument in the table below.
    std::string command =
        std::string("'") + MARKETDAY_BINARY + "' " + args + " >'" + dir_ + "/out' 2>'" + dir_ + "/err'";
    int raw = std::system(command.c_str());
    out_ = readFile(dir_ + "/out");
    err_ = readFile(dir_ + "/err");
    // Exit statuses run from 0 to 255, so -1 for an abnormal end can never equal an expected one.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  std::string write(const std::string& name, const std::string& text) {
    std::string path = dir_ + "/" + name;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the program is started on it. A folder within name must already exist.
    std::ofstream(path) << text;
    return path;
  }
  // A headless run of `script` with a fresh data folder; the trace text.
  std::string traceOf(const std::string& script, const std::string& more, int* status) {
    // Counts across all calls in the process, giving data1, data2 and so on, so no run finds what
    // an earlier one saved.
    static int runs = 0;
    std::string data = dir_ + "/data" + std::to_string(++runs);
    *status = marketday("--headless --script '" + script + "' --trace - --data '" + data + "' " + more);
    // Returned as a copy: a caller can keep the trace while a later run replaces out_.
    return out_;
  }
  std::string out_, err_;
};

struct BadCommandLine {
  const char* args;
  const char* message;
};

const BadCommandLine kBadCommandLines[] = {
    {"--fly", "marketday: unknown option \"--fly\""},
    {"--headless", "marketday: --headless needs --script FILE"},
    {"--headless --script", "marketday: --script needs FILE"},
    {"--headless --script x.play --seed -3", "marketday: --seed needs a whole number"},
    {"--headless --script x.play --seed 99999999999", "marketday: --seed needs a whole number"},
    {"--headless --script x.play --java loud",
     "marketday: --java must be silent, sim or family (got \"loud\")"},
    {"--shots /tmp", "marketday: --shots needs --headless"},
    {"--headless --script x.play --keep-aspect",
     "marketday: --keep-aspect is for the window, not --headless"},
    {"--headless --script x.play --fullscreen", "marketday: --fullscreen is for the window, not --headless"},
    {"--keep-aspect --stretch", "marketday: --keep-aspect and --stretch ask for opposite things: give one"},
    {"--java ads", "marketday: --java must be silent, sim or family (got \"ads\")"},
    {"--headless --script x.play --assets /nonexistent", "marketday: there is no assets folder /nonexistent"},
    {"--headless --script /nonexistent/x.play",
     "marketday: cannot read the scenario /nonexistent/x.play: No such file or directory"},
    {"--headless --script /", "marketday: cannot read the scenario /: Is a directory"},
    {"--headless --script x.play --data ''", "marketday: --data needs DIR"},
    {"--headless --script x.play --shots ''", "marketday: --shots needs DIR"},
    {"--headless --script ''", "marketday: --script needs FILE"},
    {"--headless --script /dev/zero",
     "marketday: cannot read the scenario /dev/zero: larger than 1048576 bytes"},
    {"--headless --script /dev/urandom",
     "marketday: cannot read the scenario /dev/urandom: larger than 1048576 bytes"},
};

TEST_F(Binary, BadCommandLinesGiveStatusTwoAndOneLine) {
  for (const BadCommandLine& bad : kBadCommandLines) {
    EXPECT_EQ(marketday(bad.args), 2) << bad.args;
    // Position 0 means nothing is printed before the message, and the single newline checked next
    // means no usage text follows it.
    EXPECT_EQ(err_.find(bad.message), 0u) << bad.args << ": got " << err_;
    EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << bad.args << ": got " << err_;
  }
}

TEST_F(Binary, HelpListsEveryOptionAndWhereItGoes) {
  ASSERT_EQ(marketday("--help"), 0);
  for (const char* option : {"--headless", "--script", "--trace", "--data", "--assets", "--seed", "--java",
                             "--shots", "--mute", "--verbose", "--keep-aspect", "--stretch", "--fullscreen",
                             "--record", "--open-links", "--version", "--help", "family"})
    EXPECT_NE(out_.find(option), std::string::npos) << option;
  const std::string shots = out_.substr(out_.find("--shots"));
  EXPECT_LT(shots.find("[needs --headless]"), shots.find('\n')) << out_;
  const std::string aspect = out_.substr(out_.find("--keep-aspect"));
  EXPECT_LT(aspect.find("[window only]"), aspect.find('\n')) << out_;
}

TEST_F(Binary, VersionIsOneLine) {
  ASSERT_EQ(marketday("--version"), 0);
  EXPECT_TRUE(std::regex_match(out_, std::regex("marketday [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << out_;
  EXPECT_EQ(err_, "");
}

// People see activities, not class names: scripts/play lists scenes through this table.
TEST_F(Binary, SceneNamesAreTheActivities) {
  ASSERT_EQ(marketday("--scene-names"), 0);
  // A tab separates class and activity. The newline is part of the expected text, so a longer
  // activity name would not match.
  for (const char* line : {"GamePlaySceneDressUp2\tDress-up\n", "GamePlaySceneShopping\tMarket\n",
                           "GamePlaySceneCakeMaking\tCake making\n", "GamePlayScenePuzzle\tCake shop\n",
                           "GamePlayScenePayment\tCash counter\n"})
    EXPECT_NE(out_.find(line), std::string::npos) << line << out_;
}

struct HeadingCase {
  const char* script;
  const char* more;  // on the command line
  int status;
  // Empty means that the trace must hold no "recv" event. Only the simulated Java side sends
  // messages in these scenarios, so "recv" tells which --java setting took effect.
  const char* expected;  // in the trace (status 0) or on standard error
};

// "#@ --seed" and "#@ --java" lines of the heading apply unless the command line gives them; other "#@"
// lines are comments; an option a scenario may not set is refused with its line.
const HeadingCase kHeadings[] = {
    {"#@ --java sim\nuntil scene Splash 2\nwait 0.6\n", "", 0, "\"ev\":\"recv\""},
    {"#@ --java sim\nuntil scene Splash 2\nwait 0.6\n", "--java silent", 0, ""},
    {"# notes\n#@ expect-status 0\n#@ tool: mine\n\n#@ --java sim\nwait 0.6\n", "", 0, "\"ev\":\"recv\""},
    {"wait 0.1\n#@ --java sim\nwait 0.6\n", "", 0, ""},
    {"#@ --data /tmp/elsewhere\nwait 1\n", "", 2, "h.play:1: #@ --data: not an option a scenario can set"},
    {"# x\n#@ --seed 1 2\nwait 1\n", "", 2, "h.play:2: #@ --seed: needs one N"},
    {"#@ --seed many\nwait 1\n", "", 2, "marketday: --seed needs a whole number"},
};

// The rows fix how far a heading reaches: comments and blank lines do not end it, but the first
// command does, so "#@ --java sim" after "wait 0.1" has no effect. Refusals count comment lines,
// hence h.play:2, while a bad value such as "many" gets the same message as on the command line.
TEST_F(Binary, ScenarioHeadingGivesOptions) {
  for (const HeadingCase& c : kHeadings) {
    int status = 0;
    std::string trace = traceOf(write("h.play", c.script), c.more, &status);
    EXPECT_EQ(status, c.status) << c.script << err_;
    const std::string& where = c.status == 0 ? trace : err_;
    if (*c.expected)
      EXPECT_NE(where.find(c.expected), std::string::npos) << c.script << where;
    else
      EXPECT_EQ(trace.find("\"ev\":\"recv\""), std::string::npos) << c.script << c.more;
  }
}

// The game runs on a copy of its assets with a damaged and a missing image: one line for each, and it goes
// on.
TEST_F(Binary, DamagedAssetsGiveOneLineEachAndTheGameGoesOn) {
  // Works on a copy because the next steps destroy files in it.
  const std::string assets = dir_ + "/assets";
  std::filesystem::copy(std::string(MARKETDAY_TEST_DATA) + "/../assets", assets,
                        std::filesystem::copy_options::recursive);
  // Cut to 60 bytes, the file is still found but cannot be decoded; the removed one fails earlier,
  // at the lookup. The two give different messages.
  std::filesystem::resize_file(assets + "/misc/soundOn.png", 60);
  std::filesystem::remove(assets + "/misc/lock.png");
  int status = 0;
  std::string trace = traceOf(write("menu.play",
                                    "until scene MainMenu 15\nwait 3.2\ntapnode playBtn\n"
                                    "until scene GamePlaySceneSelection 3\nwait 2\nshot sel\n"),
                              "--java sim --shots '" + dir_ + "/shots' --assets '" + assets + "'", &status);
  EXPECT_EQ(status, 0) << err_;
  // The trace is JSON, so quotes within a logged message appear there as \" and the search texts
  // have to contain the backslash.
  for (const char* name : {"/misc/soundOn.png\\\" could not be read", "\\\"lock.png\\\" not found"}) {
    size_t lines = 0;
    // Counts every occurrence, so an image reported twice gives 2 and fails.
    for (size_t at = trace.find(name); at != std::string::npos; at = trace.find(name, at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << name << "\n" << trace;
  }
}

TEST_F(Binary, StatusesOfTheContract) {
  int status = 0;
  traceOf(write("ok.play", "until scene MainMenu 15\n"), "", &status);
  EXPECT_EQ(status, 0) << err_;
  traceOf(write("fails.play", "# a comment\nexpect scene MainMenu\n"), "", &status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(err_.find("fails.play:2: expect scene: expected scene MainMenu, running Policy"),
            std::string::npos)
      << err_;
  // A bad number is status 2, like a bad command line, and not 1, which is left to expectations
  // that fail.
  traceOf(write("bad.play", "wait 1\nwait soon\n"), "", &status);
  EXPECT_EQ(status, 2);
  EXPECT_NE(err_.find("bad.play:2: wait: bad number \"soon\" for SECONDS"), std::string::npos) << err_;
}

// Scripts far larger than any scenario are refused before they are parsed, with one line, whether made of
// many lines or of one.
TEST_F(Binary, OversizedScriptsAreRefusedWithOneLine) {
  std::string huge;
  while (huge.size() <= (1u << 20)) huge += "wait 0\n";
  for (const std::string& text : {huge, "wait 0 " + std::string(1u << 20, ' ') + "\n"}) {
    int status = 0;
    traceOf(write("big.play", text), "", &status);
    EXPECT_EQ(status, 2);
    EXPECT_NE(err_.find("cannot read the scenario " + dir_ + "/big.play: larger than 1048576 bytes"),
              std::string::npos)
        << err_;
    EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << err_;
  }
}

// A line is as long as the message it carries: the bridge takes messages of any size, so a scenario can hand
// it one of 70 KB or 200 KB.
TEST_F(Binary, JavaLinesCarryLongMessages) {
  for (size_t padding : {70u * 1024, 200u * 1024}) {
    const std::string message =
        "{\"calling_method_name\":\"returnFromUnity\",\"calling_method_params\":"
        "{\"bundleid\":\"10\"},\"note\":\"" +
        std::string(padding, 'x') + "\"}";
    int status = 0;
    traceOf(write("long.play", "java " + message + "\nexpect key bool video10Viewed true\n"), "", &status);
    EXPECT_EQ(status, 0) << padding << ": " << err_;
  }
}

// A run given --data makes no folder but that one (not the per-user default).
TEST_F(Binary, AGivenDataFolderIsTheOnlyOneMade) {
  const std::string home = dir_ + "/home";
  ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
  const std::string script = write("ok.play", "wait 0.1\n");
  // XDG_DATA_HOME is removed because it would take precedence over HOME, and a default folder made
  // by mistake would then go unnoticed outside the test's home.
  EXPECT_EQ(std::system(("env -u XDG_DATA_HOME HOME='" + home + "' '" + MARKETDAY_BINARY +
                         "' --headless --script '" + script + "' --data '" + dir_ + "/given' >/dev/null")
                            .c_str()),
            0);
  struct stat st;
  EXPECT_EQ(::stat((home + "/.local").c_str(), &st), -1);
  // Shows that the run did create a store, without which the missing .local would prove little.
  EXPECT_EQ(::stat((dir_ + "/given/store.sqlite").c_str(), &st), 0);
}

// A relative data folder is the one under the working folder, for everything kept there: the photo card
// finds the photo just captured into it (the engine looks for other relative files in the assets).
TEST_F(Binary, ARelativeDataFolderIsUnderTheWorkingFolder) {
  const std::string script =
      write("photo.play",
            "start GamePlaySceneDressUp\nuntil scene GamePlaySceneDressUp 2\nwait 1\n"
            "tapnode girlBtns/btn1\ntapnode pentIcon3\nwait 0.6\ntapnode camera\nwait 1\n");
  const int raw = std::system(("cd '" + dir_ + "' && '" + MARKETDAY_BINARY + "' --headless --script '" +
                               script + "' --data ./relative/data --trace trace.jsonl 2>err")
                                  .c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw << readFile(dir_ + "/err");
  const std::string trace = readFile(dir_ + "/trace.jsonl");
  const std::string photo = dir_ + "/relative/data/GalleryImageName.png";
  EXPECT_NE(trace.find("\"ev\":\"capture\",\"path\":\"" + photo + "\",\"ok\":true"), std::string::npos)
      << trace;
  EXPECT_EQ(trace.find("not found"), std::string::npos) << trace;
}

// What opening a damaged store says is in the trace file, from the first frame on.
TEST_F(Binary, TheTraceHasTheStoreLinesOfTheLaunch) {
  const std::string data = dir_ + "/damaged";
  // Has to come before write, which does not create folders.
  ASSERT_EQ(::mkdir(data.c_str(), 0755), 0);
  // A page of # characters lacks the SQLite header, which is what brings on "file is not a
  // database".
  write("damaged/store.sqlite", std::string(4096, '#'));
  const std::string trace = dir_ + "/trace.jsonl";
  EXPECT_EQ(marketday("--headless --script '" + write("ok.play", "wait 0.1\n") + "' --data '" + data +
                      "' --trace '" + trace + "'"),
            0)
      << err_;
  // The damaged file is renamed, not deleted, and the line names both paths.
  EXPECT_NE(readFile(trace).find("store: " + data +
                                 "/store.sqlite is damaged (file is not a database); moved it to " + data +
                                 "/store.sqlite.broken-1"),
            std::string::npos)
      << readFile(trace);
}

// Below `ulimit -f` the store cannot be written: the game says so once and plays on, on memory.
TEST_F(Binary, AFileSizeLimitDoesNotEndTheGame) {
  // The limit must be set in the same shell before the program starts, which marketday() cannot
  // do. exec replaces the shell with the game, so a signal that ends the game shows in the raw
  // status instead of as an ordinary exit code of the shell.
  const std::string command = "ulimit -f 8; exec '" + std::string(MARKETDAY_BINARY) +
                              "' --headless --script '" + write("ok.play", "until scene MainMenu 15\n") +
                              "' --data '" + dir_ + "/small' >'" + dir_ + "/out' 2>&1";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw)) << "ended by a signal: " << raw;
  EXPECT_EQ(WEXITSTATUS(raw), 0);
  EXPECT_NE(readFile(dir_ + "/out").find("cannot be opened for writing"), std::string::npos)
      << readFile(dir_ + "/out");
}

// A disk that fills early in the session and stays full: the line that names the keys it could not take at
// the end reaches the trace too. The trace goes through a pipe, which the limit does not reach.
TEST_F(Binary, TheLostKeysLineOfAFullDiskReachesTheTrace) {
  // 64 blocks (32 or 64 KiB, as the shell counts them) hold the fresh store and a few commits, not a launch.
  const std::string trace = dir_ + "/trace.jsonl";
  const std::string command = "(ulimit -f 64; exec '" + std::string(MARKETDAY_BINARY) +
                              "' --headless --script '" + write("ok.play", "until scene MainMenu 15\n") +
                              "' --data '" + dir_ + "/filling' --trace -) 2>/dev/null | cat >'" + trace + "'";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw;
  std::vector<std::string> storeLines;
  for (json_t* line : host_testing::parseTrace(readFile(trace))) {
    const char* text = json_string_value(json_object_get(line, "text"));
    if (text && std::string(text).rfind("store: ", 0) == 0) storeLines.push_back(text);
    json_decref(line);
  }
  ASSERT_EQ(storeLines.size(), 2u) << readFile(trace);
  EXPECT_NE(storeLines[0].find("cannot write to " + dir_ + "/filling/store.sqlite now"), std::string::npos);
  EXPECT_NE(storeLines[1].find("they are lost when the game ends"), std::string::npos) << storeLines[1];
}

// Every line carries f, t and ev first, and t is f frames of 1/30 s.
TEST_F(Binary, TraceLinesCarryFrameTimeAndKind) {
  int status = 0;
  std::string trace =
      traceOf(write("fields.play", "until scene MainMenu 15\ntap 480 320\n"), "--java sim", &status);
  ASSERT_EQ(status, 0) << err_;
  std::vector<json_t*> lines = host_testing::parseTrace(trace);
  // Keeps the loop from passing on an almost empty trace.
  ASSERT_GT(lines.size(), 20u);
  bool sawTouch = false;
  for (json_t* line : lines) {
    // Relies on jansson walking the keys in the order in which they were written.
    const char* first = json_object_iter_key(json_object_iter(line));
    EXPECT_STREQ(first, "f");
    json_int_t f = json_integer_value(json_object_get(line, "f"));
    // For example, f = 45 must come with t close to 1.5. The step is a float widened to double,
    // and the tolerance absorbs its rounding.
    EXPECT_NEAR(json_number_value(json_object_get(line, "t")), f * static_cast<double>(1.0f / 30), 1e-4);
    std::string ev = json_string_value(json_object_get(line, "ev"));
    if (ev != "touch") continue;
    sawTouch = true;
    EXPECT_DOUBLE_EQ(json_number_value(json_object_get(line, "x")), 480);
    EXPECT_DOUBLE_EQ(json_number_value(json_object_get(line, "y")), 320);
    EXPECT_EQ(json_integer_value(json_object_get(line, "id")), 0);
    EXPECT_TRUE(json_is_string(json_object_get(line, "phase")));
  }
  // Without this, a trace with no touch line would skip all the checks on coordinates and still
  // pass.
  EXPECT_TRUE(sawTouch);
  // json_object_get only lends its results, so the lines themselves are all there is to free.
  host_testing::freeTrace(lines);
}

// Mixes the kinds of input: taps on nodes, a drag, a touch that ends in cancel, the back key and a
// spell in the background. Both tests below play it.
const char* kPlayThrough =
    "until scene MainMenu 15\n"
    "tapnode playBtn\n"
    "until scene GamePlaySceneSelection 5\n"
    "wait 1.5\n"
    "drag 100 100 500 300 4\n"
    "down 300 300 1\n"
    "move 310 320 1\n"
    "cancel 310 320 1\n"
    "key back\n"
    "background\n"
    "frames 3\n"
    "foreground\n"
    "wait 2\n";

TEST_F(Binary, SameSeedSameTrace) {
  std::string script = write("play.play", kPlayThrough);
  int first = 0, second = 0;
  std::string a = traceOf(script, "--java sim --seed 7", &first);
  std::string b = traceOf(script, "--java sim --seed 7", &second);
  ASSERT_EQ(first, 0) << err_;
  ASSERT_EQ(second, 0) << err_;
  // Two empty traces would be equal too, so the trace must have some length first.
  EXPECT_GT(std::count(a.begin(), a.end(), '\n'), 100);
  // Each run has its own data folder, so equality also requires that the folder's path does not
  // get into the trace.
  EXPECT_EQ(a, b);
}

// A recorded session replays to the very same trace.
TEST_F(Binary, RecordThenReplayGivesTheSameTrace) {
  std::string record = dir_ + "/recorded.play";
  int status = 0;
  std::string original =
      traceOf(write("play.play", kPlayThrough), "--java sim --record '" + record + "'", &status);
  ASSERT_EQ(status, 0) << err_;
  std::string recorded = readFile(record);
  // No seed was given, yet the recording names seed 1. The heading must hold every option the
  // replay depends on, because the replay below is started with none.
  EXPECT_NE(recorded.find("#@ --java sim\n#@ --seed 1\n"), std::string::npos) << recorded;
  EXPECT_NE(recorded.find("\nkey back\n"), std::string::npos) << recorded;
  std::string replay = traceOf(record, "", &status);
  ASSERT_EQ(status, 0) << err_;
  EXPECT_EQ(original, replay);
}

}  // namespace
