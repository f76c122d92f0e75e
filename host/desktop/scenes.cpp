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

constexpr NamedScene kScenes[] = {
    {"Policy", &Policy::createScene},
    {"Splash", &Splash::createScene},
    {"MainMenu", &MainMenu::createScene},
    {"GamePlaySceneSelection", &GamePlaySceneSelection::createScene},
    {"GamePlaySceneDressUp", &GamePlaySceneDressUp::createScene},
    {"GamePlaySceneDressUp2", &GamePlaySceneDressUp2::createScene},
    {"GamePlaySceneDressUp3", &GamePlaySceneDressUp3::createScene},
    {"GamePlaySceneDressUp4", &GamePlaySceneDressUp4::createScene},
    {"GamePlaySceneShopping", &GamePlaySceneShopping::createScene},
    {"GamePlaySceneCakeMaking", &GamePlaySceneCakeMaking::createScene},
    {"GamePlayScenePuzzle", &GamePlayScenePuzzle::createScene},
    {"GamePlayScenePayment", &GamePlayScenePayment::createScene},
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
