// Both cake scenes without their scene files and images: each missing file and node gives its log line, the
// intro and the opening play on, and the stand-ins take the touches (home, tested first, wins at the origin
// where they all sit).
#include <string>
#include <vector>

#include "scenes/cakedecorating/GamePlayScenePuzzle.h"
#include "scenes/cakemaking/GamePlaySceneCakeMaking.h"
#include "tests/game/cake/cake_testing.h"

namespace {

class CakeMissingFilesTest : public cake_testing::CakeTest {
 public:  // the cases take startScene's address: a protected one could be taken only as the test's own member
  template <class T>
  void startScene() {
    run<T>();
  }
  bool logged(const std::string& part) const {
    for (const std::string& line : texts(eng::Ev::Log))
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
};

struct Case {
  const char* scene;
  void (CakeMissingFilesTest::*start)();
  std::vector<const char*> logged;  // parts of log lines that must appear
  const char* openingVoice;         // the opening went on to its end
};

TEST_F(CakeMissingFilesTest, ScenesPlayOnWithoutTheirFiles) {
  const Case cases[] = {
      {"GamePlaySceneCakeMaking",
       &CakeMissingFilesTest::startScene<GamePlaySceneCakeMaking>,
       {"cakeMaking.csb", "girl2ForCake.csb", "cakeBtns.csb", "\"ovenBtn\"", "\"centreBone\""},
       "effect sounds/CakeMaking/speaking/when-egg-add.mp3"},
      {"GamePlayScenePuzzle",
       &CakeMissingFilesTest::startScene<GamePlayScenePuzzle>,
       {"puzzle.csb", "indication.csb", "character_smallGirl.csb", "\"creamParticle\""},
       "effect sounds/pzzle/speaking/chocolate-cake-girl-come.mp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    TearDown();
    CakeTest::SetUp();
    eng::files().setAssetsRoot(::testing::TempDir() + "no-such-assets");
    mark();
    (this->*c.start)();
    wait(12);
    for (eng::Vec2 at : {eng::Vec2{480, 320}, eng::Vec2{900, 600}}) tap(at);
    drag(eng::Vec2{100, 100}, eng::Vec2{480, 320});
    wait(8);
    for (const char* part : c.logged) EXPECT_TRUE(logged(part)) << "no log line naming " << part;
    EXPECT_TRUE(saw(c.openingVoice));
    EXPECT_EQ(running(), c.scene);
    tap(eng::Vec2{0, 0});
    wait(1);
    EXPECT_EQ(running(), "GamePlaySceneSelection");
  }
}

}  // namespace
