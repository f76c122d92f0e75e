/*
 * Copies three stored flags into members once, at creation, and squeezes the host layer for the
 * banner. createHostedLayer sets hostLayer before init runs, which the squeeze relies on.
 */
#include "base/exitMenu.h"

#include "base/keys.h"
#include "engine/services/store.h"

exitMenu* exitMenu::createExitMenu(eng::Menu* menu, eng::Node* layer) { return create(menu, layer); }

exitMenu* exitMenu::create(eng::Menu* menu, eng::Node* layer) {
  return createHostedLayer<exitMenu>(menu, layer);
}

bool exitMenu::init() {
  if (!loadAd::init()) return false;
  onMain = eng::store().getBool(keys::isOnMain, false);
  onLoading = eng::store().getBool(keys::isOnLoading, false);
  exitImageReady = eng::store().getBool(keys::downloadExitImageComplete, false);
  if (hostLayer) setSceneScale(hostLayer);
  return true;
}
