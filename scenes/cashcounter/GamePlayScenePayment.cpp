// TEMPORARY link placeholder (integrator): lets the game link until the scene is written. The scene's
// engineer replaces this whole file.
#include "scenes/cashcounter/GamePlayScenePayment.h"

eng::Scene* GamePlayScenePayment::createScene() { return eng::Scene::create(); }
