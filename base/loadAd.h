// Last link of the scene base chain, from which every scene and overlay derives.
#pragma once

#include <functional>
#include <type_traits>

#include "base/Animations.h"
#include "base/Music.h"
#include "engine/core/events.h"
#include "engine/draw/menu.h"

class loadAd : public Animations, public Music {
 public:
  void loadInterAd(eng::Node* layer, eng::Menu* menu);
};

// A scene class declares the name traces and scenarios know it by, once:
//   static constexpr const char* kSceneName = "MainMenu";
template <class T, class = void>
struct declaresSceneName : std::false_type {};
template <class T>
struct declaresSceneName<T, std::void_t<decltype(T::kSceneName)>> : std::true_type {};

// Builds a game layer the way every scene class's create() does: base chain, the class's own defaults
// (default member initialisers), init(); nullptr when init fails, otherwise autoreleased and, for a scene
// class, named.
template <class T, class... Args>
T* createLayer(Args&&... args) {
  T* layer = eng::createNode<T>(std::forward<Args>(args)...);
  if constexpr (declaresSceneName<T>::value) {
    if (layer) layer->setSceneName(T::kSceneName);
  }
  return layer;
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
  static_assert(declaresSceneName<T>::value, "a scene class declares its kSceneName");
  eng::Scene* scene = eng::Scene::create();
  if (T* layer = T::create()) scene->addChild(layer);
  return scene;
}

// Hands every touch on `layer` to the three handlers and lets none through to what lies below; a cancelled
// touch ends like a lifted one.
void swallowTouches(eng::Node* layer, std::function<bool(eng::Touch&)> began,
                    std::function<void(eng::Touch&)> moved, std::function<void(eng::Touch&)> ended);
