/*
 * Answers lookups by name through one process-wide, replaceable back end; until one is set,
 * NullSettings gives nullopt.
 */
#include "engine/services/settings.h"

#include "engine/core/seam.h"

namespace eng {
namespace {

Seam<SettingsBackend>& settingsSeam() {
  // Built at first use, so even static initializers elsewhere may call in.
  static auto* seam = new Seam<SettingsBackend>([]() -> std::unique_ptr<SettingsBackend> {
    return std::make_unique<NullSettings>();
  });  // never destroyed, like the other service singletons
  return *seam;
}

}  // namespace

std::optional<std::string> setting(const std::string& name) { return settingsSeam().get()->get(name); }

void setSettingsBackend(std::unique_ptr<SettingsBackend> backend) { settingsSeam().set(std::move(backend)); }

}  // namespace eng
