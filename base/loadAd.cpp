#include "base/loadAd.h"

#include "bridge/Messages.h"
#include "bridge/NDKHelper.h"

// Neither argument is read back: callers pass their own layer and no menu.
void loadAd::loadInterAd(eng::Node*, eng::Menu*) {
  SendMessageWithParams(msg::loadAdMobInterstitial, bundleParams(msg::loadADMob));
}
