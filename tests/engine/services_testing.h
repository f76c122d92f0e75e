// Small fixtures shared by the engine service tests: a scratch folder and a recorder of observed events.
#pragma once

#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/observe.h"

namespace services_testing {

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/marketday-test-XXXXXX";
    path_ = mkdtemp(&pattern[0]) ? pattern : std::string();
  }
  ~TempDir() {
    if (!path_.empty())
      nftw(
          path_.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
          FTW_DEPTH | FTW_PHYS);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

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
