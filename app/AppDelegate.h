// The application object: launch, background and foreground.
#pragma once

#include <span>

#include "engine/core/application.h"

class AppDelegate : public eng::Application {
 public:
  void initGLContextAttrs() override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
};

// The start hook every host calls first: logs "android_app_init" (tag "main", debug priority) and keeps a new
// AppDelegate in the process-wide owning pointer, replacing (and deleting) an older one.
void android_app_init();
// The live application object (nullptr before android_app_init).
AppDelegate* appDelegate();
// The folders below the assets root the launch adds as search paths, in order (assets/manifest.json lists the
// same for the generators; a test holds the two equal).
std::span<const char* const> searchPaths();
