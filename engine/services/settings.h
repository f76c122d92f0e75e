// Settings the app gives the engine and the game by name (the promotion addresses, the HTTP time limit, the
// certificate store). The host fills them at start through a back end: the desktop from its environment
// (host/desktop/backends.cpp), a phone from its app. The null back end has none. Thread-safe.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace eng {

namespace settings {
constexpr const char* kHttpTimeLimit = "httpTimeLimit";        // seconds, a positive number
constexpr const char* kHttpCertificates = "httpCertificates";  // a PEM file of the authorities HTTPS trusts
}  // namespace settings

class SettingsBackend {
 public:
  virtual ~SettingsBackend() = default;
  virtual std::optional<std::string> get(const std::string& name) = 0;
};

class NullSettings : public SettingsBackend {
 public:
  std::optional<std::string> get(const std::string&) override { return std::nullopt; }
};

std::optional<std::string> setting(const std::string& name);
void setSettingsBackend(std::unique_ptr<SettingsBackend> backend);  // nullptr: the null back end

}  // namespace eng
