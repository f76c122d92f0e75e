// The URL opener. Every request is observed (Ev::Url); what happens next is the back end's (the desktop
// host may hand a link to the system opener as one argument of an exec'd program, never through a shell).
#pragma once

#include <functional>
#include <string>

namespace eng {

bool openURL(const std::string& url);
void setUrlBackend(std::function<bool(const std::string&)> backend);

}  // namespace eng
