// The exit layer every activity scene and the selection scene put over themselves: it only applies the
// banner squeeze to its host when it is created.
#pragma once

#include "base/loadAd.h"

class exitMenu : public loadAd {
 public:
  static exitMenu* createExitMenu(eng::Menu* menu, eng::Node* layer);
  static exitMenu* create(eng::Menu* menu, eng::Node* layer);
  bool init() override;

  eng::Node* hostLayer = nullptr;
  eng::Menu* hostMenu = nullptr;
  bool onMain = false;
  bool onLoading = false;
  bool exitImageReady = false;
};
