/*
 * Shrinks a layer vertically for the ad banner, or requests a banner while its height is unknown.
 * The scaleY key only says that a height has arrived; adData holds it. Without a height,
 * loadBannerAd sends the request unconditionally, setSceneScale only if bannerAllowed is true.
 */
#include "base/loadBanner.h"

#include "base/keys.h"
#include "bridge/Messages.h"
#include "bridge/NDKHelper.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/services/store.h"

float bannerSqueezeFactor() {
  eng::Director& director = eng::director();
  // The banner is measured in pixels, so the design height is converted too: 640 at scale 1.6875
  // is 1080, and a banner of 108 gives 0.9.
  int screenHeight = static_cast<int>(director.scaleY() * director.winSize().height);
  int banner = eng::store().getInt(keys::adData, 0);
  float factor = 1.0f - static_cast<float>(banner) / static_cast<float>(screenHeight);
  eng::log("ad size form java %f", static_cast<double>(banner));
  eng::log("device scene height %d", screenHeight);
  eng::log("scale of scene %f", static_cast<double>(factor));
  // A banner taller than the screen (or a negative one) would flip or flatten the scene.
  if (banner < 0 || banner >= screenHeight) {
    eng::log("banner height %d does not fit a screen %d pixels high: the scene keeps its full height", banner,
             screenHeight);
    return 1.0f;
  }
  return factor;
}

void loadBanner::loadBannerAd(eng::Node* layer) {
  if (eng::store().getBool(keys::scaleY, false)) {
    setSceneScale(layer);
  } else {
    setScale();
  }
}

void loadBanner::setSceneScale(eng::Node* layer) {
  bool heightKnown = eng::store().getBool(keys::scaleY, false);
  bool allowed = eng::store().getBool(keys::bannerAllowed, false);
  if (!heightKnown) {
    if (allowed) setScale();
    return;
  }
  SendMessageWithParams(msg::showAd, nullptr);
  float factor = bannerSqueezeFactor();
  // Scaling from the bottom left keeps the lower edge in place and frees the strip at the top.
  layer->setAnchorPoint(eng::Vec2(0, 0));
  layer->setScaleY(factor);
}

void loadBanner::setScale() { SendMessageWithParams(msg::loadAdMobBanner, bundleParams(msg::loadADMob)); }
