// Files: the assets root (the engine's default path) first, then appended search paths in order; the
// writable path inside the data folder.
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
  bool readText(const std::string& file, std::string* out) const;
  // Ends with '/'. Created on first use.
  std::string writablePath() const;
  void setWritablePath(const std::string& dir);

 private:
  std::string root_ = "assets";
  std::vector<std::string> paths_;
  std::string writable_;
};

inline Files& files() { return Files::instance(); }

}  // namespace eng
