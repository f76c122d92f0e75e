// The one shape of every device the engine reaches outside itself (URL opener, Java part, HTTP, log, store,
// assets; audio and drawing follow it too): an interface, a null back end the engine starts with (headless
// runs and tests), and the real back ends, each in a file pair or folder of its own. The host chooses the
// real ones once, at start (host/desktop/backends.cpp).
//
// A Seam holds the current back end. Callers take a shared hold on it and call it without any lock held, so a
// back end may be replaced while another thread is inside the old one: the old one lives until that call has
// returned.
#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace eng {

template <class Backend>
class Seam {
 public:
  using MakeNull = std::unique_ptr<Backend> (*)();
  explicit Seam(MakeNull makeNull) : makeNull_(makeNull), current_(makeNull()) {}
  // nullptr: back to the null back end.
  void set(std::unique_ptr<Backend> backend) {
    std::shared_ptr<Backend> next(backend ? std::move(backend) : makeNull_());
    std::lock_guard<std::mutex> lock(mutex_);
    current_.swap(next);  // the old one goes when the lock is let go and no caller holds it any more
  }
  std::shared_ptr<Backend> get() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return current_;
  }

 private:
  MakeNull makeNull_;
  mutable std::mutex mutex_;
  std::shared_ptr<Backend> current_;
};

}  // namespace eng
