#include "engine/core/ref.h"

#include <vector>

namespace eng {
namespace {
std::vector<Ref*>& pool() {
  static std::vector<Ref*>* objects = new std::vector<Ref*>;  // never freed: nodes may die at exit
  return *objects;
}
}  // namespace

void Ref::release() {
  if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
  pool().push_back(this);
  return this;
}

void drainAutoreleasePool() {
  // Releasing may free objects whose destructors autorelease new ones; those wait for the next drain.
  std::vector<Ref*> objects;
  objects.swap(pool());
  for (Ref* object : objects) object->release();
  objects.clear();
  if (pool().empty()) objects.swap(pool());  // keep the capacity: no allocation in later frames
}

}  // namespace eng
