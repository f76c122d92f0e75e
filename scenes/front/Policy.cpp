#include "scenes/front/Policy.h"

#include "base/keys.h"
#include "engine/core/action.h"
#include "engine/draw/texture.h"
#include "engine/services/store.h"

namespace {
constexpr float kHandOverSeconds = 0.4f;

// The keys that describe a run of the app, with their start values, in the order they are written.
struct StartValue {
  const char* key;
  bool isInt;
  int value;  // an int, or 0 / 1 for a bool
};
constexpr StartValue kRunStart[] = {
    {keys::scaleY, false, 0},
    {keys::adData, true, 0},
    {keys::soundState, false, 1},
    {keys::effectState, false, 1},
    {keys::firstStart, false, 1},
    {keys::touchState, false, 1},
    {keys::bannerAllowed, false, 0},
    {keys::useCase, true, 2},
    {keys::load, true, 5},
    {keys::show, true, 1},
    {keys::unityAdHaveSceen, false, 0},
};
}  // namespace

eng::Scene* Policy::createScene() { return createSceneWith<Policy>(); }

Policy* Policy::create() { return createLayer<Policy>(); }

bool Policy::init() {
  if (!loadAd::init()) return false;
  eng::TextureCache::instance().removeAllTextures();
  eng::Store& store = eng::store();
  for (const StartValue& start : kRunStart) {
    // Ints and bools have separate setters: useCase is stored as the int 2, while soundState's 1
    // becomes true.
    if (start.isInt) {
      store.setInt(start.key, start.value);
    } else {
      store.setBool(start.key, start.value != 0);
    }
  }
  return true;
}

void Policy::onEntered() {
  loadAd::onEntered();
  runAction(eng::seq(eng::delay(kHandOverSeconds), eng::call([this] { runScene("Splash"); })));
}
