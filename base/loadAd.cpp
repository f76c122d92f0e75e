/*
 * Asks the bridge for an interstitial ad and attaches a swallowing touch listener to a layer.
 */
#include "base/loadAd.h"

#include "bridge/Messages.h"
#include "bridge/NDKHelper.h"
#include "engine/core/director.h"

// Neither argument is read back: callers pass their own layer and no menu.
void loadAd::loadInterAd(eng::Node*, eng::Menu*) {
  SendMessageWithParams(msg::loadAdMobInterstitial, bundleParams(msg::loadADMob));
}

void swallowTouches(eng::Node* layer, std::function<bool(eng::Touch&)> began,
                    std::function<void(eng::Touch&)> moved, std::function<void(eng::Touch&)> ended) {
  eng::TouchListener listener;
  listener.swallow = true;
  listener.onBegan = std::move(began);
  listener.onMoved = std::move(moved);
  // Copied here and moved on the next line; in the opposite order onCancelled would be copied from
  // a moved-from function.
  listener.onCancelled = ended;
  listener.onEnded = std::move(ended);
  eng::director().dispatcher().addTouchListener(std::move(listener), layer);
}
