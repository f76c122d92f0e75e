// File lookup through the assets root and the search paths, and the writable path.
// Used from the main thread only.
#include "engine/services/files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "engine/core/log.h"

namespace eng {
namespace {

bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

std::string withoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string join(const std::string& dir, const std::string& file) {
  if (dir.empty()) return file;
  return dir.back() == '/' ? dir + file : dir + "/" + file;
}

bool present(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

bool makeDirectories(const std::string& dir) {
  for (size_t i = 1; i <= dir.size(); ++i) {
    if (i < dir.size() && dir[i] != '/') continue;
    std::string prefix = dir.substr(0, i);
    if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Files& Files::instance() {
  static Files files;
  return files;
}

void Files::setAssetsRoot(const std::string& dir) { root_ = withoutTrailingSlash(dir); }

// A path added twice is kept once: the app may be launched again in the same process (tests do).
void Files::addSearchPath(const std::string& path) {
  std::string p = withoutTrailingSlash(path);
  if (std::find(paths_.begin(), paths_.end(), p) == paths_.end()) paths_.push_back(p);
}

void Files::clearSearchPaths() { paths_.clear(); }

std::string Files::fullPath(const std::string& file) const {
  if (file.empty()) return std::string();
  if (isAbsolute(file)) return present(file) ? file : std::string();
  std::string candidate = join(root_, file);
  if (present(candidate)) return candidate;
  for (const std::string& path : paths_) {
    candidate = join(isAbsolute(path) ? path : join(root_, path), file);
    if (present(candidate)) return candidate;
  }
  return std::string();
}

// Silent on failure: the caller knows what the file was for and logs that.
bool Files::readText(const std::string& file, std::string* out) const {
  std::string path = fullPath(file);
  if (path.empty() || !out) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::string text;
  char buffer[8192];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (ok) *out = std::move(text);
  return ok;
}

std::string Files::writablePath() const {
  if (writable_.empty()) return writable_;  // none given: the working folder
  const std::string& dir = writable_;
  if (!makeDirectories(withoutTrailingSlash(dir)))
    log("files: cannot create the writable folder %s", dir.c_str());
  return dir;
}

void Files::setWritablePath(const std::string& dir) {
  std::string d = withoutTrailingSlash(dir);
  writable_ = d.empty() || d == "/" ? d : d + "/";
}

}  // namespace eng
