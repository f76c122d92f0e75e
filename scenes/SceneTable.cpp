#include "scenes/SceneTable.h"

#include "scenes/cakedecorating/GamePlayScenePuzzle.h"
#include "scenes/cakemaking/GamePlaySceneCakeMaking.h"
#include "scenes/cashcounter/GamePlayScenePayment.h"
#include "scenes/dressup/GamePlaySceneDressUp.h"
#include "scenes/front/MainMenu.h"
#include "scenes/front/Policy.h"
#include "scenes/front/Splash.h"
#include "scenes/market/GamePlaySceneShopping.h"
#include "scenes/selection/GamePlaySceneSelection.h"

namespace {
// An explicit table rather than registration by static objects: a static library's object that nothing
// names would be left out by the linker, and its scene with it.
constexpr SceneRow kScenes[] = {
    sceneRow<Policy>("Privacy policy"),
    sceneRow<Splash>("Splash"),
    sceneRow<MainMenu>("Main menu"),
    sceneRow<GamePlaySceneSelection>("Selection"),
    sceneRow<GamePlaySceneDressUp>("Dress-up"),
    sceneRow<GamePlaySceneDressUp2>("Dress-up"),
    sceneRow<GamePlaySceneDressUp3>("Dress-up"),
    sceneRow<GamePlaySceneDressUp4>("Dress-up"),
    sceneRow<GamePlaySceneShopping>("Market"),
    sceneRow<GamePlaySceneCakeMaking>("Cake making"),
    sceneRow<GamePlayScenePuzzle>("Cake shop"),
    sceneRow<GamePlayScenePayment>("Cash counter"),
};
}  // namespace

std::span<const SceneRow> gameScenes() { return kScenes; }

void useGameScenes() { useScenes(kScenes); }
