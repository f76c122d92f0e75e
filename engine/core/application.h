// The application object the engine calls at launch and on background / foreground.
#pragma once

namespace eng {

struct GLContextAttrs {
  int red = 0, green = 0, blue = 0, alpha = 0, depth = 0, stencil = 0, multisamplingCount = 0;
};

class Application {
 public:
  Application();
  virtual ~Application();
  static Application* instance();  // the live application object, or nullptr

  virtual void initGLContextAttrs() {}
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() {}
  virtual void applicationWillEnterForeground() {}

  static void setGLContextAttrs(const GLContextAttrs& attrs);
  static GLContextAttrs glContextAttrs();
};

}  // namespace eng
