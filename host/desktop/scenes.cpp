/*
 * Maps scene class names to the functions that create them and to the names shown to people. A
 * constant table holds the game's own scenes, and a map filled at run time holds added ones.
 * Starting a scene looks in both, while the display names come from the constant table alone.
 */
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

// Each scene class under the name it declares for traces and scenarios.
template <class T>
constexpr NamedScene named(const char* shown) {
  // A class listed below must have kSceneName and a static createScene() that fits SceneFactory,
  // or the build fails.
  return {T::kSceneName, &T::createScene, shown};
}

// Shown names may repeat, as for the dress-up scenes, so only the class name identifies a scene.
constexpr NamedScene kScenes[] = {
    named<Policy>("Privacy policy"),
    named<Splash>("Splash"),
    named<MainMenu>("Main menu"),
    named<GamePlaySceneSelection>("Selection"),
    named<GamePlaySceneDressUp>("Dress-up"),
    named<GamePlaySceneDressUp2>("Dress-up"),
    named<GamePlaySceneDressUp3>("Dress-up"),
    named<GamePlaySceneDressUp4>("Dress-up"),
    named<GamePlaySceneShopping>("Market"),
    named<GamePlaySceneCakeMaking>("Cake making"),
    named<GamePlayScenePuzzle>("Cake shop"),
    named<GamePlayScenePayment>("Cash counter"),
};

// Created on first use, so a name can be added even during static initialisation.
std::map<std::string, SceneFactory>& added() {
  static std::map<std::string, SceneFactory> table;
  return table;
}

}  // namespace

SceneFactory sceneFactory(const std::string& name) {
  // The constant table is searched first, so its entry wins over an added one of the same name.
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
