// The sound helper mixed into every scene: background music, effects and the sound button.
#pragma once

#include <string>

#include "engine/core/geometry.h"
#include "engine/draw/menu.h"

class Music {
 public:
  Music();  // musicOn = "soundState" (default false); music volume 1.0 or 0.0

  void playbackGroundMusic(const char* path);
  void playEffect(const char* path, bool loop);
  void stopAllEffect();
  void addSoundButton(float x, float y, eng::Node* layer);
  void addSoundButton(eng::Vec2 position, eng::Node* layer);
  void menuSoundCallback(eng::Ref* sender);
  void toggleSound();
  void showSoundBtn();
  void hideSoundBtn();

  bool musicOn = false;
  eng::MenuItemImage* soundItem = nullptr;  // named "soundButton" in the tree
  eng::Menu* soundMenu = nullptr;
};
