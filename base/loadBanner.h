// First link of the scene base chain: the banner squeeze.
#pragma once

#include "engine/core/node.h"

class loadBanner : public eng::Layer {
 public:
  void loadBannerAd(eng::Node* layer);
  void setSceneScale(eng::Node* layer);
  void setScale();
};

// The squeeze factor 1 - B / H for a banner of B pixels on a screen H pixels high, with its three log lines;
// shared with the bridge. Returns 1 (and logs why) when the banner height cannot leave a positive scale.
float bannerSqueezeFactor();
