#include "scenes/front/Splash.h"

#include "base/keys.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/events.h"
#include "engine/core/log.h"
#include "engine/draw/texture.h"
#include "engine/formats/scenefile.h"
#include "engine/services/store.h"
#include "scenes/front/MainMenu.h"

namespace {
constexpr const char* kLoadingFile = "loadingSc.csb";
constexpr const char* kBarName = "LoadingBar_0";
constexpr const char* kTitleParticle = "Adloading/title.plist";
constexpr eng::Vec2 kTitleParticleAt{480, 426};
constexpr int kLoadingZ = 20;
constexpr int kTitleParticleZ = 2;
// From an empty bar, 66 steps give 99 and the 67th passes 100. The first step is immediate, so 66
// waits of 0.1 s make about 6.6 s.
constexpr float kStepPercent = 1.5f;
constexpr float kStepSeconds = 0.1f;
constexpr float kFull = 100;

constexpr const char* kPromotionStrings[] = {keys::rulesMetaResponce, keys::rulesExitMetaResponce,
                                             keys::exitImagePath, keys::adImagePath, keys::newImagePath};
constexpr const char* kDownloadFlags[] = {keys::downloadAdImageComplete, keys::downloadExitImageComplete,
                                          keys::downloadThumbImageComplete};
}  // namespace

eng::Scene* Splash::createScene() { return createSceneWith<Splash>(); }

Splash* Splash::create() { return createLayer<Splash>(); }

bool Splash::init() {
  if (!loadAd::init()) return false;
  eng::TextureCache::instance().removeAllTextures();
  eng::Store& store = eng::store();
  for (const char* key : kPromotionStrings) store.setString(key, keys::noData);
  store.setBool(keys::laodingImages, true);
  for (const char* key : kDownloadFlags) store.setBool(key, false);
  showLoading();
  return true;
}

void Splash::showLoading() {
  disableSceneTouch();
  setSceneScale(this);
  loadingNode = eng::loadSceneFile(kLoadingFile);
  loadingTimeline = eng::Timeline::load(kLoadingFile);
  loadingTimeline->runOn(loadingNode);
  addChild(loadingNode, kLoadingZ);

  loadingBarTop = dynamic_cast<eng::LoadingBar*>(loadingNode->need(kBarName));
  if (!loadingBarTop) {
    // Without a bar the splash would never end; an unseen one still counts the steps.
    eng::log("%s: \"%s\" is not a loading bar; counting with a hidden one", kLoadingFile, kBarName);
    loadingBarTop = eng::LoadingBar::create("");
    loadingBarTop->setVisible(false);
    loadingNode->addChild(loadingBarTop);
  }

  titleParticle = eng::ParticleSystem::create(kTitleParticle);
  titleParticle->setPosition(kTitleParticleAt);
  loadingNode->addChild(titleParticle, kTitleParticleZ);
  titleParticle->resetSystem();
  // Has to come after the bar is set, because makeLoad reads loadingBarTop at once.
  makeLoad();
}

void Splash::makeLoad() {
  loadingBarTop->setPercent(loadingBarTop->percent() + kStepPercent);
  // A bar that starts nearly full fills during the splash's own build, before the first scene has handed
  // over to it: the main menu waits until the splash has faded in, or the splash would come back over it.
  if (loadingBarTop->percent() >= kFull && hasEntered()) {
    enableSceneTouch();
    eng::director().dispatcher().removeAllListeners();
    runScene(MainMenu::createScene());
    return;
  }
  runAction(eng::seq(eng::delay(kStepSeconds), eng::call([this] { makeLoad(); })));
}
