// Files: the assets root (the engine's default path) first, then appended search paths in order; the
// writable path inside the data folder. Main thread only. A search path added twice is kept once (the app
// may be launched more than once in one process).
#pragma once

#include <string>
#include <vector>

namespace eng {

class Files {
 public:
  static Files& instance();
  void setAssetsRoot(const std::string& dir);
  const std::string& assetsRoot() const { return root_; }
  void addSearchPath(const std::string& path);  // relative to the assets root, or absolute
  const std::vector<std::string>& searchPaths() const { return paths_; }
  void clearSearchPaths();
  // The full path of `file`: itself when absolute and present, else the first of root/file,
  // root/path1/file, ... that exists; "" when none does.
  std::string fullPath(const std::string& file) const;
  bool exists(const std::string& file) const { return !fullPath(file).empty(); }
  // The whole file found by fullPath; false (and `out` untouched) when missing or unreadable. Silent: the
  // caller knows what the file was for and logs that.
  bool readText(const std::string& file, std::string* out) const;
  // The data folder the host gives (a phone's app files folder, the desktop's --data or per-user folder):
  // ends with '/' and is created (mkdir -p) when asked for. None given: "" (the working folder).
  std::string writablePath() const;
  void setWritablePath(const std::string& dir);

 private:
  std::string root_ = "assets";
  std::vector<std::string> paths_;
  std::string writable_;
};

inline Files& files() { return Files::instance(); }

// mkdir -p (mode 0755); true when the folder exists afterwards.
bool makeDirectories(const std::string& dir);

}  // namespace eng
