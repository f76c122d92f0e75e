// TEMPORARY link placeholder (integrator): lets the game link until the scene is written. The scene's
// engineer replaces this whole file.
#include "scenes/market/GamePlaySceneShopping.h"

eng::Scene* GamePlaySceneShopping::createScene() { return eng::Scene::create(); }
