// The URL opener. Every request is observed (Ev::Url); what happens next is the back end's (the desktop
// host may hand a link to the system opener as one argument of a program, never through a shell).
#pragma once

#include <functional>
#include <string>

namespace eng {

// Observed, then handed to the back end; true when no back end is set.
bool openURL(const std::string& url);
void setUrlBackend(std::function<bool(const std::string&)> backend);  // an empty function: none

// Hands an http://, https:// or market:// link to the desktop's opener through SDL_OpenURL (one argument,
// no shell). Any other link, or one with blanks or control characters, is refused (false).
bool openWithSystem(const std::string& url);

}  // namespace eng
