/*
 * Turns SDL events into the touches, back key presses and background changes that the game
 * receives frame by frame. onEvent appends to a queue as events arrive, and nextFrame, called once
 * per frame, takes from its front only what one frame may carry. The mouse and the fingers share
 * one space of touch ids, and both go through queueTouch, which merges waiting moves. windowKey
 * stands apart and keeps no state: the window asks it first and passes on only the events it does
 * not claim.
 */
#include "host/desktop/window_input.h"

#include <SDL_keyboard.h>
#include <SDL_mouse.h>
#include <SDL_video.h>

#include <algorithm>
#include <set>
#include <utility>

namespace host {
namespace {

constexpr int kMouseTouch = 0;

// Kinds that use up a frame. The others travel along with whatever comes next in the queue.
bool takesAFrame(const GameInput& in) {
  return in.kind == GameInput::Kind::Touch || in.kind == GameInput::Kind::BackPressed;
}

}  // namespace

WindowKey windowKey(const SDL_Event& e) {
  static constexpr std::pair<SDL_Keycode, WindowKey> kVolumeKeys[] = {
      {SDLK_MINUS, WindowKey::VolumeDown}, {SDLK_KP_MINUS, WindowKey::VolumeDown},
      {SDLK_PLUS, WindowKey::VolumeUp},    {SDLK_EQUALS, WindowKey::VolumeUp},
      {SDLK_KP_PLUS, WindowKey::VolumeUp},
  };
  if (e.type != SDL_KEYDOWN) return WindowKey::None;
  const SDL_Keycode key = e.key.keysym.sym;
  // Looked up before the repeat test below, so a held volume key keeps stepping while fullscreen
  // and mute act once per press.
  for (const auto& [code, meaning] : kVolumeKeys)
    if (key == code) return meaning;
  if (e.key.repeat) return WindowKey::None;
  const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
  if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) return WindowKey::Fullscreen;
  return key == SDLK_m ? WindowKey::Mute : WindowKey::None;
}

void WindowInput::onEvent(const SDL_Event& e, eng::Size outputPixels, eng::Size windowPoints) {
  static constexpr SDL_Keycode kBackKeys[] = {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK};
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
      onMouse(e, outputPixels, windowPoints);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      onFinger(e.tfinger, outputPixels);
      break;
    case SDL_KEYDOWN:
      if (e.key.repeat) break;
      for (SDL_Keycode key : kBackKeys)
        if (e.key.keysym.sym == key) queue_.push_back({GameInput::Kind::BackPressed});
      break;
    case SDL_WINDOWEVENT: {
      const bool minimised = e.window.event == SDL_WINDOWEVENT_MINIMIZED;
      const bool restored = e.window.event == SDL_WINDOWEVENT_RESTORED;
      // SDL also reports a restore after a maximise, so a restore counts only when a background
      // entry was queued before it. The two kinds therefore strictly alternate.
      if ((minimised && !background_) || (restored && background_)) {
        background_ = minimised;
        queue_.push_back({minimised ? GameInput::Kind::Background : GameInput::Kind::Foreground});
      }
      break;
    }
    default:
      break;
  }
}

// The release of a back press gets a frame to itself, ahead of anything queued. Otherwise entries
// are taken up to and including the first that uses a frame: Background, Touch, Touch gives
// Background and Touch now, the second Touch next time.
std::vector<GameInput> WindowInput::nextFrame() {
  if (releaseBack_) {
    releaseBack_ = false;
    return {{GameInput::Kind::BackReleased}};
  }
  std::vector<GameInput> out;
  while (!queue_.empty()) {
    out.push_back(queue_.front());
    queue_.pop_front();
    if (!takesAFrame(out.back())) continue;
    releaseBack_ = out.back().kind == GameInput::Kind::BackPressed;
    break;
  }
  return out;
}

// A move replaces a move of the same touch still waiting, so a fast mouse never falls behind the game.
void WindowInput::queueTouch(eng::TouchPhase phase, eng::Vec2 pixels, int id) {
  GameInput in{GameInput::Kind::Touch, phase, pixels, id};
  if (phase == eng::TouchPhase::Moved && !queue_.empty()) {
    GameInput& last = queue_.back();
    // Only the last entry is compared, so a move never jumps over a press, a release or another
    // finger's move.
    if (last.kind == GameInput::Kind::Touch && last.phase == eng::TouchPhase::Moved && last.id == id) {
      last = in;
      return;
    }
  }
  queue_.push_back(in);
}

void WindowInput::onMouse(const SDL_Event& e, eng::Size outputPixels, eng::Size windowPoints) {
  if (e.button.which == SDL_TOUCH_MOUSEID) return;  // SDL's copy of a finger, which comes on its own
  auto pixels = [&](int x, int y) {
    // Window points to output pixels: with 1920 pixels across 960 points, x = 100 becomes 200. The
    // lower bound of 1 avoids dividing by zero.
    return eng::Vec2{x * outputPixels.width / std::max(windowPoints.width, 1.0f),
                     y * outputPixels.height / std::max(windowPoints.height, 1.0f)};
  };
  if (e.type == SDL_MOUSEMOTION) {
    if (mouseDown_) queueTouch(eng::TouchPhase::Moved, pixels(e.motion.x, e.motion.y), kMouseTouch);
    return;
  }
  if (e.button.button != SDL_BUTTON_LEFT) return;
  const bool down = e.type == SDL_MOUSEBUTTONDOWN;
  // Drops a release whose press was never seen, and a repeated press.
  if (down == mouseDown_) return;
  mouseDown_ = down;
  queueTouch(down ? eng::TouchPhase::Began : eng::TouchPhase::Ended, pixels(e.button.x, e.button.y),
             kMouseTouch);
}

// Fingers take the smallest touch id that no finger (and no held mouse button) uses, as on a phone.
int WindowInput::fingerTouchId(SDL_FingerID finger, bool begin) {
  auto found = fingers_.find(finger);
  if (found != fingers_.end()) return found->second;
  if (!begin) return -1;
  std::set<int> used;
  for (const auto& held : fingers_) used.insert(held.second);
  if (mouseDown_) used.insert(kMouseTouch);
  // With ids 0 and 1 held, lifting 0 makes the next finger 0 again, not 2.
  int id = 0;
  while (used.count(id)) ++id;
  fingers_[finger] = id;
  return id;
}

void WindowInput::onFinger(const SDL_TouchFingerEvent& e, eng::Size outputPixels) {
  static constexpr std::pair<Uint32, eng::TouchPhase> kPhases[] = {{SDL_FINGERDOWN, eng::TouchPhase::Began},
                                                                   {SDL_FINGERMOTION, eng::TouchPhase::Moved},
                                                                   {SDL_FINGERUP, eng::TouchPhase::Ended}};
  const int id = fingerTouchId(e.fingerId, e.type == SDL_FINGERDOWN);
  if (id < 0) return;  // a finger that went down before the window had it
  // SDL gives finger positions as fractions of the window, so the output size alone scales them.
  for (const auto& [type, phase] : kPhases)
    if (type == e.type) queueTouch(phase, {e.x * outputPixels.width, e.y * outputPixels.height}, id);
  // Freed only after the Ended touch is queued, which still needs the id.
  if (e.type == SDL_FINGERUP) fingers_.erase(e.fingerId);
}

}  // namespace host
