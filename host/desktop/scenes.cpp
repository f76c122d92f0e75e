#include "host/desktop/scenes.h"

#include <map>

#include "scenes/cakedecorating/GamePlayScenePuzzle.h"
#include "scenes/cakemaking/GamePlaySceneCakeMaking.h"
#include "scenes/cashcounter/GamePlayScenePayment.h"
#include "scenes/dressup/GamePlaySceneDressUp.h"
#include "scenes/front/MainMenu.h"
#include "scenes/front/Policy.h"
#include "scenes/front/Splash.h"
#include "scenes/market/GamePlaySceneShopping.h"
#include "scenes/selection/GamePlaySceneSelection.h"

namespace host {
namespace {

struct NamedScene {
  const char* name;
  SceneFactory create;
};

// Each scene class under the name it declares for traces and scenarios.
template <class T>
constexpr NamedScene named() {
  return {T::kSceneName, &T::createScene};
}

constexpr NamedScene kScenes[] = {
    named<Policy>(),
    named<Splash>(),
    named<MainMenu>(),
    named<GamePlaySceneSelection>(),
    named<GamePlaySceneDressUp>(),
    named<GamePlaySceneDressUp2>(),
    named<GamePlaySceneDressUp3>(),
    named<GamePlaySceneDressUp4>(),
    named<GamePlaySceneShopping>(),
    named<GamePlaySceneCakeMaking>(),
    named<GamePlayScenePuzzle>(),
    named<GamePlayScenePayment>(),
};

std::map<std::string, SceneFactory>& added() {
  static std::map<std::string, SceneFactory> table;
  return table;
}

}  // namespace

SceneFactory sceneFactory(const std::string& name) {
  for (const NamedScene& scene : kScenes)
    if (name == scene.name) return scene.create;
  auto found = added().find(name);
  return found == added().end() ? nullptr : found->second;
}

void addSceneFactory(const std::string& name, SceneFactory factory) { added()[name] = factory; }

}  // namespace host
