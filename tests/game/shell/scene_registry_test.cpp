// The scene registry: every row of the game's table builds the scene it names, names are unique, and a scene
// goes on by name (an unknown one is one log line and nothing changes).
#include <set>
#include <string>

#include "base/SceneRegistry.h"
#include "engine/core/director.h"
#include "engine/core/ref.h"
#include "scenes/SceneTable.h"
#include "shell_testing.h"

namespace {

using shell_testing::ShellTest;

class SceneRegistryTest : public ShellTest {};

TEST_F(SceneRegistryTest, EveryRowBuildsTheSceneItNamesOnce) {
  std::set<std::string> names;
  for (const SceneRow& row : gameScenes()) {
    EXPECT_TRUE(names.insert(row.name).second) << row.name << " twice";
    EXPECT_EQ(findScene(row.name), &row);
    eng::Scene* scene = createNamedScene(row.name);
    ASSERT_NE(scene, nullptr) << row.name;
    EXPECT_EQ(eng::sceneClassName(scene), row.name);
    eng::drainAutoreleasePool();
  }
  EXPECT_EQ(names.size(), gameScenes().size());
}

TEST_F(SceneRegistryTest, AnUnknownNameIsLoggedAndBuildsNothing) {
  mark();
  EXPECT_EQ(createNamedScene("GamePlaySceneNowhere"), nullptr);
  EXPECT_EQ(findScene("GamePlaySceneNowhere"), nullptr);
  EXPECT_EQ(texts(eng::Ev::Log),
            (std::vector<std::string>{"scene registry: no scene named \"GamePlaySceneNowhere\""}));
}

}  // namespace
