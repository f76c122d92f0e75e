/*
 * Plays music and effects through the shared audio engine and runs the sound button. The on/off
 * state lives in the member, the stored key and the music volume, and toggleSound changes them
 * together. An object reads the key only when constructed, so others already alive keep their old
 * musicOn. addSoundButton must come before toggleSound, which uses soundItem.
 */
#include "base/Music.h"

#include "base/keys.h"
#include "engine/audio/audio.h"
#include "engine/core/action.h"
#include "engine/services/store.h"

namespace {
constexpr const char* kSoundOn = "soundOn.png";
constexpr const char* kSoundOff = "soundOff.png";
constexpr float kPressSeconds = 0.2f;  // each half of the press feedback
constexpr int kSoundMenuZ = 2;

void applyMusicVolume(bool on) { eng::audio().setBackgroundMusicVolume(on ? 1.0f : 0.0f); }
}  // namespace

Music::Music() : musicOn(eng::store().getBool(keys::soundState, false)) { applyMusicVolume(musicOn); }

void Music::playbackGroundMusic(const char* path) {
  // With musicOn false the track is not started at all, rather than started silently; a later
  // toggle only raises the volume.
  if (musicOn) eng::audio().playBackgroundMusic(path, true);
}

void Music::playEffect(const char* path, bool loop) { eng::audio().playEffect(path, loop, 1.0f, 0.0f, 1.0f); }

void Music::stopAllEffect() { eng::audio().stopAllEffects(); }

void Music::addSoundButton(float x, float y, eng::Node* layer) { addSoundButton(eng::Vec2(x, y), layer); }

void Music::addSoundButton(eng::Vec2 position, eng::Node* layer) {
  const char* picture = musicOn ? kSoundOn : kSoundOff;
  // The callback captures this, so the Music object must live as long as the button can be
  // pressed.
  soundItem =
      eng::MenuItemImage::create(picture, picture, [this](eng::Ref* sender) { menuSoundCallback(sender); });
  soundItem->setName("soundButton");
  soundItem->setPosition(position);
  soundMenu = eng::Menu::create(soundItem);
  // With the menu at the origin, the item's position counts in the layer's own coordinates.
  soundMenu->setPosition(0, 0);
  layer->addChild(soundMenu, kSoundMenuZ);
}

void Music::menuSoundCallback(eng::Ref* sender) {
  if (sender == soundItem) toggleSound();
}

void Music::toggleSound() {
  bool touchAllowed = eng::store().getBool(keys::touchState, true);
  soundItem->runAction(eng::seq(eng::easeCubicInOut(eng::scaleTo(kPressSeconds, 0.8f)),
                                eng::easeCubicInOut(eng::scaleTo(kPressSeconds, 1.0f))));
  // A locked scene still shows the press animation, but the sound state stays as it was.
  if (!touchAllowed) return;
  musicOn = !musicOn;
  eng::store().setBool(keys::soundState, musicOn);
  applyMusicVolume(musicOn);
  const char* picture = musicOn ? kSoundOn : kSoundOff;
  soundItem->setNormalImage(picture);
  soundItem->setSelectedImage(picture);
}

void Music::showSoundBtn() {
  if (!soundMenu) return;
  soundMenu->setVisible(true);
  soundMenu->setEnabled(true);
}

void Music::hideSoundBtn() {
  if (!soundMenu) return;
  soundMenu->setVisible(false);
  soundMenu->setEnabled(false);
}
