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
  const char* name;  // the layer class, as the trace names it
  SceneFactory create;
  const char* shown;  // what people call it
};

constexpr NamedScene kScenes[] = {
    {"Policy", &Policy::createScene, "Privacy policy"},
    {"Splash", &Splash::createScene, "Splash"},
    {"MainMenu", &MainMenu::createScene, "Main menu"},
    {"GamePlaySceneSelection", &GamePlaySceneSelection::createScene, "Selection"},
    {"GamePlaySceneDressUp", &GamePlaySceneDressUp::createScene, "Dress-up"},
    {"GamePlaySceneDressUp2", &GamePlaySceneDressUp2::createScene, "Dress-up"},
    {"GamePlaySceneDressUp3", &GamePlaySceneDressUp3::createScene, "Dress-up"},
    {"GamePlaySceneDressUp4", &GamePlaySceneDressUp4::createScene, "Dress-up"},
    {"GamePlaySceneShopping", &GamePlaySceneShopping::createScene, "Market"},
    {"GamePlaySceneCakeMaking", &GamePlaySceneCakeMaking::createScene, "Cake making"},
    {"GamePlayScenePuzzle", &GamePlayScenePuzzle::createScene, "Cake shop"},
    {"GamePlayScenePayment", &GamePlayScenePayment::createScene, "Cash counter"},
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

std::string displayName(const std::string& name) {
  for (const NamedScene& scene : kScenes)
    if (name == scene.name) return scene.shown;
  return name;
}

std::string sceneNameTable() {
  std::string out;
  for (const NamedScene& scene : kScenes) out += std::string(scene.name) + "\t" + scene.shown + "\n";
  return out;
}

void addSceneFactory(const std::string& name, SceneFactory factory) { added()[name] = factory; }

}  // namespace host
