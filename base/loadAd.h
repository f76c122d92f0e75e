// Last link of the scene base chain, from which every scene and overlay derives.
#pragma once

#include <functional>

#include "base/Animations.h"
#include "base/Music.h"
#include "engine/events.h"
#include "engine/menu.h"

class loadAd : public Animations, public Music {
 public:
  void loadInterAd(eng::Node* layer, eng::Menu* menu);
};

// Builds a game layer the way every scene class's create() does: base chain, the class's own defaults
// (default member initialisers), init(); nullptr when init fails, otherwise autoreleased.
template <class T, class... Args>
T* createLayer(Args&&... args) {
  return eng::createNode<T>(std::forward<Args>(args)...);
}

// Builds an overlay layer that must know its host before init() runs (exitMenu, mainAd): as createLayer,
// with the host's menu and layer set first.
template <class T>
T* createHostedLayer(eng::Menu* menu, eng::Node* layer) {
  auto* overlay = new T;
  overlay->hostMenu = menu;
  overlay->hostLayer = layer;
  if (!overlay->init()) {
    delete overlay;
    return nullptr;
  }
  overlay->autorelease();
  return overlay;
}

// createScene(): an engine scene with a new T layer as its only child.
template <class T>
eng::Scene* createSceneWith() {
  eng::Scene* scene = eng::Scene::create();
  if (T* layer = T::create()) scene->addChild(layer);
  return scene;
}

// Hands every touch on `layer` to the three handlers and lets none through to what lies below; a cancelled
// touch ends like a lifted one.
void swallowTouches(eng::Node* layer, std::function<bool(eng::Touch&)> began,
                    std::function<void(eng::Touch&)> moved, std::function<void(eng::Touch&)> ended);
