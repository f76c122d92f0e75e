// The trace line of every event kind, and how scenarios find nodes and read the tree dump.
#include <gtest/gtest.h>
#include <jansson.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "engine/draw/menu.h"
#include "engine/draw/sprite.h"
#include "engine/draw/widgets.h"
#include "host/desktop/nodes.h"
#include "host/desktop/trace.h"
#include "tests/support/scratch_dir.h"

namespace {

eng::Event event(eng::Ev kind, std::string a = "", std::string b = "", std::string c = "", bool flag = false,
                 double number = 0, double x = 0, double y = 0) {
  return eng::Event{kind, std::move(a), std::move(b), std::move(c), flag, number, x, y};
}

struct TraceCase {
  eng::Event event;
  const char* line;  // after {"f":12,"t":0.4,
};

// Exactly the fields of the contract, in its order, with JSON types outside checks parse.
const TraceCase kTraceCases[] = {
    {event(eng::Ev::Scene, "MainMenu"), "\"ev\":\"scene\",\"name\":\"MainMenu\"}"},
    {event(eng::Ev::Entered, "MainMenu"), "\"ev\":\"entered\",\"name\":\"MainMenu\"}"},
    {event(eng::Ev::Send, "{\"calling_method_name\":\"showAd\"}"),
     "\"ev\":\"send\",\"text\":\"{\\\"calling_method_name\\\":\\\"showAd\\\"}\"}"},
    {event(eng::Ev::Recv, "{}"), "\"ev\":\"recv\",\"text\":\"{}\"}"},
    {event(eng::Ev::Store, "k", "bool", "true"),
     "\"ev\":\"store\",\"key\":\"k\",\"type\":\"bool\",\"value\":true}"},
    {event(eng::Ev::Store, "k", "int", "-42"),
     "\"ev\":\"store\",\"key\":\"k\",\"type\":\"int\",\"value\":-42}"},
    {event(eng::Ev::Store, "k", "string", "12"),
     "\"ev\":\"store\",\"key\":\"k\",\"type\":\"string\",\"value\":\"12\"}"},
    {event(eng::Ev::Music, "bg.mp3", "", "", true), "\"ev\":\"music\",\"path\":\"bg.mp3\",\"loop\":true}"},
    {event(eng::Ev::MusicVolume, "", "", "", false, 0.5), "\"ev\":\"music-volume\",\"value\":0.5}"},
    {event(eng::Ev::Effect, "sounds/a (1).wav"),
     "\"ev\":\"effect\",\"path\":\"sounds/a (1).wav\",\"loop\":false}"},
    {event(eng::Ev::StopEffects), "\"ev\":\"stop-effects\"}"},
    {event(eng::Ev::Anim, "root", "spin", "", true),
     "\"ev\":\"anim\",\"node\":\"root\",\"name\":\"spin\",\"loop\":true}"},
    {event(eng::Ev::Pause, "root", "", "", false, 70), "\"ev\":\"pause\",\"node\":\"root\",\"frame\":70}"},
    {event(eng::Ev::Url, "market://x"), "\"ev\":\"url\",\"url\":\"market://x\"}"},
    {event(eng::Ev::Http, "http://h/p", "tag"), "\"ev\":\"http\",\"url\":\"http://h/p\",\"tag\":\"tag\"}"},
    {event(eng::Ev::Capture, "/d/p.png", "", "", true),
     "\"ev\":\"capture\",\"path\":\"/d/p.png\",\"ok\":true}"},
    {event(eng::Ev::Log, "a line"), "\"ev\":\"log\",\"text\":\"a line\"}"},
    {event(eng::Ev::Stderr, "bad \xff"), "\"ev\":\"stderr\",\"text\":\"bad \xEF\xBF\xBD\"}"},
    {event(eng::Ev::Touch, "moved", "", "", false, 3, 480.25, 168.75),
     "\"ev\":\"touch\",\"phase\":\"moved\",\"x\":480.25,\"y\":168.75,\"id\":3}"},
    {event(eng::Ev::Key, "", "", "", true, 6), "\"ev\":\"key\",\"code\":6}"},
    {event(eng::Ev::Exit), "\"ev\":\"exit\",\"code\":0}"},
};

TEST(TraceLine, EveryEventKindHasExactlyItsFields) {
  for (const TraceCase& c : kTraceCases) {
    EXPECT_EQ(host::traceLine(c.event, 12, 0.4000001), std::string("{\"f\":12,\"t\":0.4,") + c.line)
        << static_cast<int>(c.event.kind);
  }
}

// Texts and numbers as every trace has had them (outside checks and the determinism test compare traces
// byte for byte): control characters escaped, valid UTF-8 kept, each byte of invalid UTF-8 as U+FFFD;
// reals to 12 digits with ".0" on whole ones, exponents without '+', a field whose number is not finite
// left out.
// The trace is written in blocks, yet a run that crashes, aborts or ends leaves every line it traced.
TEST(TraceWriter, EveryLineReachesTheFileWhateverEndsTheRun) {
  test_support::ScratchDir dir;
  ASSERT_TRUE(dir.ok());
  const int kLines = 50;
  for (int end : {0, SIGSEGV, SIGABRT}) {
    SCOPED_TRACE(end);
    const std::string file = dir / ("trace" + std::to_string(end));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The default action behind ours: no sanitizer's report, the end itself is what is tested.
      if (end) signal(end, SIG_DFL);
      host::TraceWriter trace;
      std::string error;
      if (!trace.open(file, nullptr, &error)) _exit(3);
      for (int i = 0; i < kLines; ++i) trace.write(event(eng::Ev::Log, "line " + std::to_string(i)), i, 0);
      if (end) raise(end);
      trace.close();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : 0, end);
    std::ifstream in(file);
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    EXPECT_EQ(lines, kLines);
  }
}

TEST(TraceLine, TextsAndNumbersKeepTheirForm) {
  const struct {
    std::string text;
    const char* json;
  } texts[] = {
      {std::string("nul \0 and \x01\x07\x08\t\n\x0b\x0c\r\x1f", 19),
       "\"nul \\u0000 and \\u0001\\u0007\\b\\t\\n\\u000B\\f\\r\\u001F\""},
      {"quote \" backslash \\ slash /", "\"quote \\\" backslash \\\\ slash /\""},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
      {"overlong \xC0\xAF", "\"overlong \xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"cut \xE2\x82", "\"cut \xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"stray \x80 after caf\xC3\xA9", "\"stray \xEF\xBF\xBD after caf\xEF\xBF\xBD\xEF\xBF\xBD\""},
      {"", "\"\""},
  };
  for (const auto& c : texts)
    EXPECT_EQ(host::traceLine(event(eng::Ev::Log, c.text), 7, 1.5),
              std::string("{\"f\":7,\"t\":1.5,\"ev\":\"log\",\"text\":") + c.json + "}")
        << c.text;
  const struct {
    double number;
    const char* json;  // empty: left out
  } numbers[] = {
      {0, "0.0"},          {-0.0, "-0.0"},          {1, "1.0"},       {-1, "-1.0"},
      {0.1, "0.1"},        {5e-5, "0.0001"},        {1e-5, "0.0"},    {123456789012.5, "123456789012.0"},
      {1e15, "1e15"},      {-3e20, "-3e20"},        {1e300, "1e300"}, {2.5e-3, "0.0025"},
      {1.0 / 3, "0.3333"}, {346.96667, "346.9667"}, {NAN, ""},        {INFINITY, ""},
      {-INFINITY, ""},
  };
  for (const auto& c : numbers) {
    const std::string value = *c.json ? std::string(",\"value\":") + c.json : "";
    EXPECT_EQ(host::traceLine(event(eng::Ev::MusicVolume, "", "", "", false, c.number), 3, 0.5),
              "{\"f\":3,\"t\":0.5,\"ev\":\"music-volume\"" + value + "}")
        << c.number;
  }
}

// A small tree: scene -> a(b(x), x) -> c(b(x)). Names repeat so that the path rule decides.
class NodeLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = eng::Node::create();
    root_->retain();
    eng::Node* a = add(root_, "a", {100, 100}, {10, 10});
    eng::Node* ab = add(a, "b", {0, 0}, {0, 0});
    first_ = add(ab, "x", {5, 5}, {10, 20});
    second_ = add(a, "x", {50, 0}, {4, 4});
    eng::Node* c = add(root_, "c", {0, 0}, {0, 0});
    third_ = add(add(c, "b", {0, 0}, {0, 0}), "x", {0, 0}, {0, 0});
    spaced_ = add(root_, " butn1", {0, 0}, {0, 0});
  }
  void TearDown() override {
    root_->release();
    eng::drainAutoreleasePool();
  }
  static eng::Node* add(eng::Node* parent, const char* name, eng::Vec2 at, eng::Size size) {
    eng::Node* n = eng::Node::create();
    n->setName(name);
    n->setAnchorPoint({0, 0});
    n->setPosition(at);
    n->setContentSize(size);
    parent->addChild(n);
    return n;
  }
  eng::Node* root_ = nullptr;
  eng::Node *first_ = nullptr, *second_ = nullptr, *third_ = nullptr, *spaced_ = nullptr;
};

TEST_F(NodeLookup, DepthFirstInChildOrderWithTheParentChain) {
  const std::pair<const char*, eng::Node*> kCases[] = {
      {"x", first_},        // the first in depth-first child order, however deep
      {"b/x", first_},      // parent "b"
      {"a/x", second_},     // parent "a": the deeper first x has parent b
      {"a/b/x", first_},    // parent b, grandparent a
      {"c/b/x", third_},    // the other b
      {" butn1", spaced_},  // blanks are part of the name
  };
  for (const auto& [path, want] : kCases) EXPECT_EQ(host::findNode(root_, path), want) << path;
  for (const char* missing : {"y", "c/x", "b/a/x", "a/c/b/x", ""})
    EXPECT_EQ(host::findNode(root_, missing), nullptr) << missing;
}

TEST_F(NodeLookup, PointIsTheCentreOfTheWorldBox) {
  eng::Vec2 p = host::nodePoint(first_);  // box (105, 105, 10, 20) in world space
  EXPECT_FLOAT_EQ(p.x, 110);
  EXPECT_FLOAT_EQ(p.y, 115);
  root_->setScale(2);
  p = host::nodePoint(first_);
  EXPECT_FLOAT_EQ(p.x, 220);
  EXPECT_FLOAT_EQ(p.y, 230);
}

// Any name, even one that is not UTF-8, gives a dump that parses.
TEST_F(NodeLookup, TreeDumpIsValidJsonForAnyName) {
  second_->setName("odd \xff\xfe");
  std::string text = host::treeJson(root_);
  json_error_t error;
  json_t* tree = json_loads(text.c_str(), 0, &error);
  ASSERT_TRUE(json_is_object(tree)) << error.text << "\n" << text;
  json_t* a = json_array_get(json_object_get(tree, "children"), 0);
  json_t* odd = json_array_get(json_object_get(a, "children"), 1);
  EXPECT_STREQ(json_string_value(json_object_get(odd, "name")), "odd \xEF\xBF\xBD\xEF\xBF\xBD");
  const char* kFields[] = {"name", "kind",    "position", "rotation", "scale",   "box",
                           "z",    "globalZ", "visible",  "opacity",  "children"};
  for (const char* field : kFields) EXPECT_NE(json_object_get(odd, field), nullptr) << field;
  json_decref(tree);
}

// What a node shows: its rotation and scale, the picture of a sprite or menu item as the game named it (the
// pressed one while a menu item is held), and whether a particle system emits.
TEST_F(NodeLookup, TreeDumpTellsRotationScalePictureAndParticles) {
  eng::setLogEcho(false);  // the pictures are not there: each is logged once
  first_->setRotation(30);
  first_->setScale(2, 0.5f);
  eng::Sprite* sprite = eng::Sprite::create("misc/cross.png");
  sprite->setName("sprite");
  root_->addChild(sprite);
  eng::MenuItemImage* item = eng::MenuItemImage::create("soundOn.png", "soundOff.png", nullptr);
  item->setName("item");
  root_->addChild(item);
  eng::ParticleSystem* particles = eng::ParticleSystem::create("particles/tinyExp.plist");
  particles->setName("burst");
  root_->addChild(particles);

  // The field of the node at `path` (child indexes from the root) as compact JSON, "(none)" when absent.
  auto field = [this](const char* path, const char* name) {
    json_error_t error;
    json_t* tree = json_loads(host::treeJson(root_).c_str(), 0, &error);
    json_t* at = tree;
    for (const char* p = path; at && *p; ++p) at = json_array_get(json_object_get(at, "children"), *p - '0');
    json_t* value = at ? json_object_get(at, name) : nullptr;
    std::string out =
        host::jsonText(value, JSON_COMPACT | JSON_ENCODE_ANY | JSON_REAL_PRECISION(10), "(none)");
    json_decref(tree);
    return out;
  };
  struct Case {
    const char* path;  // child indexes from the root
    const char* name;
    const char* value;
  };
  particles->stopSystem();
  const Case stopped[] = {
      {"000", "rotation", "30.0"},
      {"000", "scale", "[2.0,0.5]"},
      {"000", "image", "null"},
      {"000", "active", "(none)"},
      {"", "rotation", "0.0"},
      {"", "scale", "[1.0,1.0]"},
      {"3", "image", "\"misc/cross.png\""},
      {"4", "image", "\"soundOn.png\""},
      {"5", "active", "false"},
      {"5", "image", "null"},
  };
  for (const Case& c : stopped) EXPECT_EQ(field(c.path, c.name), c.value) << c.path << " " << c.name;
  item->selected();
  particles->resetSystem();
  EXPECT_EQ(field("4", "image"), "\"soundOff.png\"");
  EXPECT_EQ(field("5", "active"), "true");
  item->unselected();
  EXPECT_EQ(field("4", "image"), "\"soundOn.png\"");
}

}  // namespace
