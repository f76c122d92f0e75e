// The window's input, from SDL events to what reaches the game frame by frame. The frame model is the
// recorder's (host/desktop/recorder.h): at most one touch a frame, the back key pressed in one frame and
// released in the next, going to the background or coming back in no frame of its own. That is what lets a
// recorded session replay headless to the same trace; at 30 frames a second nobody feels it.
#pragma once

#include <SDL_events.h>

#include <deque>
#include <map>
#include <vector>

#include "engine/core/events.h"
#include "engine/core/geometry.h"

namespace host {

// One thing for the game.
struct GameInput {
  enum class Kind { Touch, BackPressed, BackReleased, Background, Foreground };
  Kind kind;
  eng::TouchPhase phase = eng::TouchPhase::Began;
  eng::Vec2 pixels{};  // renderer output pixels, origin top-left
  int id = 0;          // touch id: the mouse is 0, fingers take the smallest free id
};

// The window's own keys, never game input: F11 or Alt with Enter switch fullscreen; - and + (also = , which
// shares the key with +, and the keypad's) step the master volume; M mutes and unmutes. Held keys repeat the
// volume steps only.
enum class WindowKey { None, Fullscreen, VolumeDown, VolumeUp, Mute };
WindowKey windowKey(const SDL_Event& e);

class WindowInput {
 public:
  // The size of the drawing in pixels and of the window in SDL's window coordinates (they differ on
  // high-density screens). Mouse = one touch (left button), fingers = touches, Escape / Backspace / AC Back =
  // the back key (not repeated while held), minimised = background, restored = foreground.
  void onEvent(const SDL_Event& e, eng::Size outputPixels, eng::Size windowPoints);
  // What goes to the game in the next frame, in order.
  std::vector<GameInput> nextFrame();

 private:
  void queueTouch(eng::TouchPhase phase, eng::Vec2 pixels, int id);
  void onMouse(const SDL_Event& e, eng::Size outputPixels, eng::Size windowPoints);
  void onFinger(const SDL_TouchFingerEvent& e, eng::Size outputPixels);
  int fingerTouchId(SDL_FingerID finger, bool begin);

  std::deque<GameInput> queue_;
  bool releaseBack_ = false;  // the back key went down last frame
  bool mouseDown_ = false;
  bool background_ = false;  // as queued
  std::map<SDL_FingerID, int> fingers_;
};

}  // namespace host
