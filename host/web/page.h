// The game's page in the browser: what the web host does differently from the desktop window.
#pragma once

#include <functional>
#include <string>

namespace host::web {

// Hands the frame loop to the browser (one call a display refresh, emscripten_set_main_loop). `turn` gets
// the time the next game frame is due, in SDL performance-counter ticks, starting at `due`, and moves it on;
// false stops the loop. Returns at once; the loop runs after main() has returned.
void runFrames(double due, std::function<bool(double* next)> turn);

// The URL opener of the page: the page asks a grown-up first (its parent gate), then opens the link in a new
// tab. True: the link was handed to the gate.
bool openBehindParentGate(const std::string& url);

}  // namespace host::web
