/*
 * Starts the game in two steps. android_app_init registers the reply handlers, installs the scene
 * table and creates the application object; applicationDidFinishLaunching then sets up the
 * director and runs the first scene. That order matters, because the first scene is looked up by
 * name in the table installed by the first step.
 */
#include "app/AppDelegate.h"

#include <memory>

#include "base/JavaReplies.h"
#include "base/keys.h"
#include "bridge/Messages.h"
#include "bridge/NDKHelper.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/services/files.h"
#include "engine/services/store.h"
#include "scenes/SceneTable.h"

namespace {
constexpr float kFrameSeconds = 1.0f / 30;
constexpr eng::Size kDesignSize{960, 640};
constexpr const char* kSearchPaths[] = {"Armatures", "misc", "scenes", "sounds", "starsPop", "promotion"};

// A function-local static is built on first call, so the pointer is ready whatever the order of
// static initialisation.
std::unique_ptr<AppDelegate>& theApp() {
  static std::unique_ptr<AppDelegate> app;
  return app;
}
}  // namespace

void android_app_init() {
  eng::logPriority(eng::LogPriority::Debug, "main", "android_app_init");
  registerJavaReplies();
  useGameScenes();
  theApp() = std::make_unique<AppDelegate>();
}

AppDelegate* appDelegate() { return theApp().get(); }

std::span<const char* const> searchPaths() { return kSearchPaths; }

void AppDelegate::initGLContextAttrs() {
  eng::GLContextAttrs attrs;
  attrs.red = attrs.green = attrs.blue = attrs.alpha = 8;
  attrs.depth = 24;
  attrs.stencil = 8;
  attrs.multisamplingCount = 0;
  eng::Application::setGLContextAttrs(attrs);
}

bool AppDelegate::applicationDidFinishLaunching() {
  eng::Director& director = eng::director();
  if (!director.hasView()) director.createView("thisGame");
  director.setDisplayStats(false);
  director.setAnimationInterval(kFrameSeconds);
  director.setDesignResolution(kDesignSize, eng::ResolutionPolicy::ExactFit);
  for (const char* path : kSearchPaths) eng::files().addSearchPath(path);

  eng::Scene* first = createNamedScene("Policy");
  // The store outlives the process, so a true left by the previous run is cleared at each launch;
  // unityAdLoaded is set again when the rewarded-video reply 0 arrives.
  eng::store().setBool(keys::isAdLoaded, false);
  eng::store().setBool(keys::unityAdLoaded, false);
  SendMessageWithParams(msg::loadAdMobBanner, nullptr);
  director.runWithScene(first);
  return true;
}

// Only the frame loop stops: no audio pause, nothing saved.
void AppDelegate::applicationDidEnterBackground() { eng::director().stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { eng::director().startAnimation(); }
