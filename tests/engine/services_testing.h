// Small fixtures shared by the engine service tests: a scratch folder and a recorder of observed events.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/core/observe.h"
#include "tests/support/scratch_dir.h"

namespace services_testing {

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it at the end of the test.
using TempDir = test_support::ScratchDir;

// Records every observed event while it lives.
class Recorder {
 public:
  Recorder() : id_(eng::addObserver([this](const eng::Event& e) { add(e); })) {}
  ~Recorder() { eng::removeObserver(id_); }
  std::vector<eng::Event> all() {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }
  std::vector<eng::Event> of(eng::Ev kind) {
    std::vector<eng::Event> out;
    for (const eng::Event& e : all())
      if (e.kind == kind) out.push_back(e);
    return out;
  }
  std::vector<std::string> texts(eng::Ev kind) {
    std::vector<std::string> out;
    for (const eng::Event& e : of(kind)) out.push_back(e.a);
    return out;
  }

 private:
  void add(const eng::Event& e) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(e);
  }
  std::mutex mutex_;
  std::vector<eng::Event> events_;
  eng::ObserverId id_;
};

}  // namespace services_testing
