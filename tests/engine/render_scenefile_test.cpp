// Scene files: what the loader makes of each field, and what it does with damaged files.
#include <gmock/gmock.h>

#include <cmath>

#include "engine/draw/sprite.h"
#include "engine/draw/widgets.h"
#include "engine/formats/scenefile.h"
#include "engine/formats/timeline.h"
#include "render_testing.h"

namespace {

using render_testing::RenderTest;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// No renderer is created here: the tests look at the nodes the loader builds and at the lines it
// logs, which logs() takes from the recorded events. Trees are examined directly, and only the
// timeline test puts one on a stage.
class SceneFileTest : public RenderTest {};

TEST_F(SceneFileTest, NodesCarryTheFieldsOfTheFile) {
  eng::Node* root = eng::loadSceneFile("render_kinds.csb");
  ASSERT_EQ(root->name(), "root");
  EXPECT_EQ(root->contentSize(), eng::Size(960, 640));

  struct Case {
    const char* name;
    const char* kind;
    eng::Vec2 anchor;
  };
  // Plain nodes and bones come out with anchor (0, 0), the other kinds with their centre, apart
  // from "picture". The space in " tip" is part of the name and must survive loading. "odd", whose
  // kind is unknown, becomes a plain node.
  const Case cases[] = {
      {"plain", "node", {0, 0}},
      {"bone1", "bone", {0, 0}},
      {"bone2", "bone", {0, 0}},
      {" tip", "sprite", {0.5f, 0.5f}},
      {"picture", "sprite", {0, 1}},
      {"box", "sprite", {0.5f, 0.5f}},
      {"bar", "loadingbar", {0.5f, 0.5f}},
      {"burst", "particle", {0.5f, 0.5f}},
      {"odd", "node", {0, 0}},
  };
  for (const Case& c : cases) {
    // Searches the whole tree, because bone2 and " tip" are not direct children of the root.
    eng::Node* n = root->findDescendant(c.name);
    ASSERT_NE(n, nullptr) << c.name;
    // kind() gives a C string, so the text is compared and not the pointer.
    EXPECT_STREQ(n->kind(), c.kind) << c.name;
    EXPECT_EQ(n->anchorPoint(), c.anchor) << c.name;
  }

  eng::Node* plain = root->getChildByName("plain");
  EXPECT_EQ(plain->position(), eng::Vec2(10, 20));
  EXPECT_EQ(plain->contentSize(), eng::Size(30, 40));
  EXPECT_EQ(plain->localZOrder(), 3);
  EXPECT_EQ(plain->globalZOrder(), 2);
  EXPECT_FALSE(plain->isVisible());
  EXPECT_EQ(plain->opacity(), 128);

  eng::Node* bone1 = root->getChildByName("bone1");
  EXPECT_EQ(bone1->rotation(), 45);
  EXPECT_EQ(bone1->scaleX(), 2);
  EXPECT_EQ(bone1->scaleY(), 2);
  eng::Node* bone2 = root->findPath({"bone1", "bone2"});
  ASSERT_NE(bone2, nullptr);
  EXPECT_EQ(bone2->scaleX(), 0.5f);
  EXPECT_EQ(bone2->scaleY(), 3);
  EXPECT_NE(root->findPath({"bone1", "bone2", " tip"}), nullptr);
}

TEST_F(SceneFileTest, SpritesShowTheirImageOrAPlaceholderOfTheirSize) {
  eng::Node* root = eng::loadSceneFile("render_kinds.csb");
  struct Case {
    const char* name;
    bool image;
    eng::Size size;
    const char* label;
  };
  // Without an image, "box" and "lost" keep their own sizes, while "lostSmall" and " tip" end up
  // 64 x 64. When an image is missing, its file name becomes the label, so the gap can be
  // recognised on screen.
  const Case cases[] = {
      {"picture", true, {4, 4}, ""},
      {"cell", true, {2, 2}, ""},  // the texture rectangle decides the size
      {"box", false, {120, 80}, "box"},
      {"lost", false, {50, 60}, "render_nowhere.png"},
      {"lostSmall", false, {64, 64}, "render_nowhere.png"},
      {" tip", false, {64, 64}, ""},
  };
  for (const Case& c : cases) {
    // The cast gives null for another node type, so a sprite loaded as the wrong kind fails here
    // with its name.
    auto* sprite = dynamic_cast<eng::Sprite*>(root->findDescendant(c.name));
    ASSERT_NE(sprite, nullptr) << c.name;
    EXPECT_EQ(sprite->hasImage(), c.image) << c.name;
    EXPECT_EQ(sprite->contentSize(), c.size) << c.name;
    if (!c.image) {
      EXPECT_EQ(sprite->placeholder().label, c.label) << c.name;
    }
  }
  auto* box = static_cast<eng::Sprite*>(root->findDescendant("box"));
  EXPECT_EQ(box->placeholder().fill.r, 0xff);
  EXPECT_EQ(box->placeholder().fill.g, 0x88);
  EXPECT_EQ(box->placeholder().fill.b, 0x00);
  auto* bar = static_cast<eng::LoadingBar*>(root->findDescendant("bar"));
  EXPECT_EQ(bar->percent(), 100);  // clamped
  auto* burst = static_cast<eng::ParticleSystem*>(root->findDescendant("burst"));
  EXPECT_EQ(burst->config().maxParticles, 20);
  EXPECT_TRUE(burst->isActive());
}

TEST_F(SceneFileTest, DamagedPartsOfAFileAreLoggedAndSkipped) {
  eng::Node* root = eng::loadSceneFile("render_kinds.csb");
  EXPECT_THAT(logs(), Contains("scene file render_kinds.csb: node \"odd\" has unknown kind \"teapot\""));
  EXPECT_THAT(logs(), Contains("scene file render_kinds.csb: child 10 of \"root\" is not an object"));
  // Two damaged entries, two outcomes: "odd" stays among the ten children as a plain node, while
  // the entry that is no object adds none.
  EXPECT_EQ(root->children().size(), 10u);
}

TEST_F(SceneFileTest, ADamagedFileGivesAnEmptyNodeNamedAfterItAndOneLogLine) {
  struct Case {
    const char* file;
    const char* line;
  };
  const Case cases[] = {
      {"render_missing.csb", "scene file render_missing.csb: not found"},
      {"render_badjson.csb", "scene file render_badjson.csb: invalid JSON at line 3: "},
      {"render_noroot.csb", "scene file render_noroot.csb: no \"root\" object"},
  };
  for (const Case& c : cases) {
    events_.clear();
    eng::Node* node = eng::loadSceneFile(c.file);
    // Even a failed load must return a node, so callers can use the result without a null check.
    // Its name is the file's, which tells where an empty node in the tree came from.
    ASSERT_NE(node, nullptr) << c.file;
    EXPECT_EQ(node->name(), c.file);
    EXPECT_TRUE(node->children().empty()) << c.file;
    // Exactly one line for each fault. It has to stop the test on failure, since the next check
    // reads logs()[0].
    ASSERT_EQ(logs().size(), 1u) << c.file;
    EXPECT_THAT(logs()[0], StartsWith(c.line));
  }
}

TEST_F(SceneFileTest, ATimelineOfADamagedFileIsEmptyAndSafeToUse) {
  for (const char* file : {"render_missing.csb", "render_badjson.csb"}) {
    events_.clear();
    auto timeline = eng::Timeline::load(file);
    eng::Node* node = eng::loadSceneFile(file);
    stage(node);
    // The timeline is bound to the node before play(), the order a real caller uses, so a failure
    // can't be put down to a missing target.
    timeline->runOn(node);
    timeline->play("wave", true);
    frames(3);
    EXPECT_FALSE(timeline->isPlaying()) << file;
    // Two separate complaints are expected: one from loading the file, then one from asking for an
    // animation that isn't there. The scene loader logs about the same file too, hence the search
    // for a matching line instead of a count.
    EXPECT_THAT(logs(), Contains(HasSubstr(std::string("timeline ") + file + ": "))) << file;
    EXPECT_THAT(logs(), Contains(std::string("timeline ") + file + ": no animation \"wave\"")) << file;
    // Playing an unknown name must not report a start or an end either, so code waiting on
    // animation events hears nothing.
    EXPECT_TRUE(of(eng::Ev::Anim).empty());
  }
}

TEST_F(SceneFileTest, TwoLoadsGiveIndependentTrees) {
  eng::Node* a = eng::loadSceneFile("render_rig.csb");
  eng::Node* b = eng::loadSceneFile("render_rig.csb");
  // Changes one value and removes one node in the first tree. If loads shared nodes, say through a
  // cache of parsed files, one of the two checks on b would fail.
  a->findDescendant("arm")->setRotation(30);
  a->findDescendant("hand")->removeFromParent();
  EXPECT_EQ(b->findDescendant("arm")->rotation(), 0);
  EXPECT_NE(b->findDescendant("hand"), nullptr);
}

TEST_F(SceneFileTest, ParticleFilesSetTheConfigurationAndAMissingOneKeepsTheDefaults) {
  eng::ParticleSystem* burst = eng::ParticleSystem::create("render_burst.plist");
  EXPECT_EQ(burst->config().rate, 300);
  EXPECT_EQ(burst->config().size, 12);
  EXPECT_EQ(burst->config().start.g, 255);
  EXPECT_EQ(burst->config().start.r, 0);
  EXPECT_EQ(burst->config().endSize, -1);  // no endSize: particles keep their size
  EXPECT_EQ(burst->texture(), nullptr);    // no texture: squares
  eng::ParticleSystem* dots = eng::ParticleSystem::create("render_dots.plist");
  EXPECT_EQ(dots->config().endSize, 20);
  EXPECT_EQ(dots->config().texture, "render_dot.png");
  // Clears what the two good files may have logged, so the line checked below belongs to the
  // missing one.
  events_.clear();
  eng::ParticleSystem* lost = eng::ParticleSystem::create("render_nowhere.plist");
  // Compared with a freshly made Config rather than a number, so the default rate can change
  // without touching this test.
  EXPECT_EQ(lost->config().rate, eng::ParticleSystem::Config().rate);
  EXPECT_THAT(logs(), Contains("particle file render_nowhere.plist: not found"));
}

}  // namespace
