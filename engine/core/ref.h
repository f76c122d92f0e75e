// Reference counting with a per-frame autorelease pool.
//
// Every engine object that lives in the scene graph is a Ref. Factories return objects with one reference
// held by the autorelease pool, which the director drains at the end of every frame. A parent retains its
// children, the director retains the running scene (and the scene it is fading to), so an object that is
// created and attached in the same frame survives, and one that is created and never attached is freed.
#pragma once

namespace eng {

class Ref {
 public:
  Ref() = default;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref() = default;

  void retain() { ++refs_; }
  void release();  // deletes this when the count reaches zero
  Ref* autorelease();
  int referenceCount() const { return refs_; }

 private:
  int refs_ = 1;
};

// Drops the pool's references; called by the director at the end of each frame (and by tests).
void drainAutoreleasePool();

}  // namespace eng
