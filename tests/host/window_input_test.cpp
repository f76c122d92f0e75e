// The window's input on the recorder's frame model: SDL events in, what the game gets frame by frame out.
#include "host/desktop/window_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/desktop/recorder.h"

namespace {

// Turns hand-made SDL events into text, frame by frame, and compares that with tables of what the
// game should get. The small builders fill in events, frames() feeds them to a fresh
// host::WindowInput and empties it through nextFrame(), and describe() writes each input as a word
// with its position and id. The window's own keys go another way: host::windowKey() is asked about
// one event at a time, with no state between them.
constexpr eng::Size kOutput{960, 640};

// Everything not set stays zero, so the event does not carry SDL_TOUCH_MOUSEID; the button is
// ignored for a motion.
SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

SDL_Event key(SDL_Keycode sym, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat;
  return e;
}

// Positions are fractions of the window, not pixels: 0.5, 0.25 on the 960 x 640 output is 480,160.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event window(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  return e;
}

std::string describe(const host::GameInput& in) {
  // Indexed by the phase's numeric value, so the order must match that of the enum.
  static constexpr const char* kPhases[] = {"began", "moved", "ended", "cancelled"};
  switch (in.kind) {
    case host::GameInput::Kind::Touch:
      return std::string(kPhases[static_cast<int>(in.phase)]) + " " + host::decimal(in.pixels.x) + "," +
             host::decimal(in.pixels.y) + " #" + std::to_string(in.id);
    case host::GameInput::Kind::BackPressed:
      return "back down";
    case host::GameInput::Kind::BackReleased:
      return "back up";
    case host::GameInput::Kind::Background:
      return "background";
    case host::GameInput::Kind::Foreground:
      return "foreground";
  }
  return "?";
}

// Feeds the events, then reads as many frames as expected (and one more, which must be empty).
std::vector<std::string> frames(const std::vector<SDL_Event>& events, size_t count,
                                eng::Size windowPoints = kOutput) {
  // A new input for each call, so that no held button or finger id carries over from one case to
  // the next.
  host::WindowInput input;
  // All events go in before the first frame is read; that leaves moves waiting together, which the
  // merging cases need.
  for (const SDL_Event& e : events) input.onEvent(e, kOutput, windowPoints);
  std::vector<std::string> out;
  // One round more than count: input left over after the expected frames shows up as text in the
  // last entry.
  for (size_t f = 0; f <= count; ++f) {
    std::string text;
    // Inputs that share a frame are joined with " + " in the order delivered; a frame without
    // input gives an empty string.
    for (const host::GameInput& in : input.nextFrame()) text += (text.empty() ? "" : " + ") + describe(in);
    out.push_back(text);
  }
  return out;
}

struct Case {
  const char* what;
  std::vector<SDL_Event> events;
  std::vector<std::string> frames;  // what each frame gets; the frame after them gets nothing
  // Equal to the output unless a case says otherwise, so the scale is 1; with 480 x 320 it is 2,
  // and 100,50 becomes 200,100.
  eng::Size windowPoints = kOutput;
};

// In the last case finger 77 gets id 0 and 99 gets id 1; once 77 lifts, 55 takes the freed 0,
// while 12, which never went down, gives nothing. In the key case the repeat and "a" drop out, and
// the three presses left take two frames each, six in all.
const Case kCases[] = {
    {"a mouse drag: one touch a frame, waiting moves merged into the last",
     {mouse(SDL_MOUSEBUTTONDOWN, 10, 20), mouse(SDL_MOUSEMOTION, 11, 21), mouse(SDL_MOUSEMOTION, 12, 22),
      mouse(SDL_MOUSEMOTION, 30, 40), mouse(SDL_MOUSEBUTTONUP, 31, 41)},
     {"began 10,20 #0", "moved 30,40 #0", "ended 31,41 #0"}},
    {"other buttons, and motion with no button held, are no touch",
     {mouse(SDL_MOUSEMOTION, 5, 5), mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT),
      mouse(SDL_MOUSEBUTTONUP, 1, 1, SDL_BUTTON_RIGHT)},
     {}},
    {"Escape and Backspace are the back key, pressed in one frame and released in the next; held keys do not "
     "repeat and other keys do nothing",
     {key(SDLK_ESCAPE), key(SDLK_ESCAPE, true), key(SDLK_a), key(SDLK_BACKSPACE), key(SDLK_AC_BACK)},
     {"back down", "back up", "back down", "back up", "back down", "back up"}},
    {"background and foreground take no frame of their own; a second restore is not a second foreground",
     {window(SDL_WINDOWEVENT_MINIMIZED), mouse(SDL_MOUSEBUTTONDOWN, 1, 2), window(SDL_WINDOWEVENT_RESTORED),
      window(SDL_WINDOWEVENT_RESTORED), mouse(SDL_MOUSEBUTTONUP, 1, 2)},
     {"background + began 1,2 #0", "foreground + ended 1,2 #0"}},
    {"on a high-density screen window coordinates are scaled to the drawing's pixels",
     {mouse(SDL_MOUSEBUTTONDOWN, 100, 50), mouse(SDL_MOUSEBUTTONUP, 480, 320)},
     {"began 200,100 #0", "ended 960,640 #0"},
     {480, 320}},
    {"fingers take the smallest free id, and moves of different fingers are not merged",
     {finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 99, 0.25f, 0.75f),
      finger(SDL_FINGERMOTION, 77, 0.5f, 0.25f), finger(SDL_FINGERMOTION, 99, 0, 0),
      finger(SDL_FINGERUP, 77, 0.5f, 0.25f), finger(SDL_FINGERDOWN, 55, 1, 1),
      finger(SDL_FINGERMOTION, 12, 1, 1)},
     {"began 480,320 #0", "began 240,480 #1", "moved 480,160 #0", "moved 0,0 #1", "ended 480,160 #0",
      "began 960,640 #0"}},
};

TEST(WindowInput, DeliversOnTheRecordersFrameModel) {
  for (const Case& c : kCases) {
    std::vector<std::string> want = c.frames;
    // Matches the extra frame that frames() reads; without it the lists would differ in length.
    want.push_back("");
    EXPECT_EQ(frames(c.events, c.frames.size(), c.windowPoints), want) << c.what;
  }
}

TEST(WindowInput, SdlsMouseCopyOfAFingerIsIgnored) {
  SDL_Event copy = mouse(SDL_MOUSEBUTTONDOWN, 3, 4);
  // The copy comes first, so if it were taken the first frame would say "began 3,4" instead of the
  // finger's 0,0.
  copy.button.which = SDL_TOUCH_MOUSEID;
  EXPECT_EQ(frames({copy, finger(SDL_FINGERDOWN, 1, 0, 0)}, 1),
            (std::vector<std::string>{"began 0,0 #0", ""}));
}

// The window's own keys: fullscreen once a press, the volume steps also while held, M once a press; with
// Shift, "=" is "+" on most keyboards; anything else (the back keys too) is no window key.
TEST(WindowInput, TheWindowsOwnKeys) {
  using host::WindowKey;
  // Sets the modifiers that key() leaves at zero, so plain Return and Alt+Return can be told
  // apart.
  auto with = [](SDL_Keycode sym, Uint16 mod, bool repeat = false) {
    SDL_Event e = key(sym, repeat);
    e.key.keysym.mod = mod;
    return e;
  };
  const struct {
    SDL_Event event;
    WindowKey key;
  } cases[] = {
      {key(SDLK_F11), WindowKey::Fullscreen},
      {key(SDLK_F11, true), WindowKey::None},
      {with(SDLK_RETURN, KMOD_LALT), WindowKey::Fullscreen},
      {with(SDLK_KP_ENTER, KMOD_RALT), WindowKey::Fullscreen},
      {key(SDLK_RETURN), WindowKey::None},
      {key(SDLK_MINUS), WindowKey::VolumeDown},
      {key(SDLK_KP_MINUS, true), WindowKey::VolumeDown},
      {key(SDLK_PLUS), WindowKey::VolumeUp},
      {with(SDLK_EQUALS, KMOD_LSHIFT), WindowKey::VolumeUp},
      {key(SDLK_KP_PLUS, true), WindowKey::VolumeUp},
      {key(SDLK_m), WindowKey::Mute},
      {key(SDLK_m, true), WindowKey::None},
      {key(SDLK_ESCAPE), WindowKey::None},
      {key(SDLK_a), WindowKey::None},
  };
  for (const auto& c : cases)
    EXPECT_EQ(host::windowKey(c.event), c.key) << SDL_GetKeyName(c.event.key.keysym.sym);
  // The same key gives Mute when pressed, so None here can only come from the event's type.
  SDL_Event up = key(SDLK_m);
  up.type = SDL_KEYUP;
  EXPECT_EQ(host::windowKey(up), WindowKey::None);
}

}  // namespace
