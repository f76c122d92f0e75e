/*
 * Keeps a process-wide pointer to the most recently constructed application, and the GL attributes
 * as a copy that needs no application object.
 */
#include "engine/core/application.h"

namespace eng {
namespace {
Application* gInstance = nullptr;
GLContextAttrs gAttrs;
}  // namespace

Application::Application() { gInstance = this; }

Application::~Application() {
  // A newer object may have taken the place already; its registration must survive this one's end.
  if (gInstance == this) gInstance = nullptr;
}

Application* Application::instance() { return gInstance; }

void Application::setGLContextAttrs(const GLContextAttrs& attrs) { gAttrs = attrs; }

GLContextAttrs Application::glContextAttrs() { return gAttrs; }

}  // namespace eng
