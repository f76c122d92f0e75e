/*
 * Finds the user's home and photos folders and shortens paths for display. The photos folder comes
 * from the desktop's own tool, run as a child process and read through a pipe, with a folder under
 * home as the fallback.
 */
#include "host/desktop/user_folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace host {
namespace {

// The first line `xdg-user-dir PICTURES` prints, "" when it is not there or fails. Started without a shell;
// the web has no programs to start.
std::string askDesktop() {
#ifdef __EMSCRIPTEN__
  return "";
#endif
  int out[2];
  if (pipe(out) != 0) return "";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char tool[] = "xdg-user-dir", which[] = "PICTURES";
  char* argv[] = {tool, which, nullptr};
  pid_t pid = 0;
  const bool started = posix_spawnp(&pid, tool, &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must go before reading, or read() would never see the end
  // of the output.
  close(out[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; started && text.size() < 4096 && (n = read(out[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(n));
  // Closed before waiting: a child with more to print than was read would otherwise block on a
  // full pipe, and waitpid with it.
  close(out[0]);
  int status = 0;
  if (started) waitpid(pid, &status, 0);
  if (!started || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return "";
  text = text.substr(0, text.find('\n'));
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

std::string homeFolder() {
  const char* h = std::getenv("HOME");
  // The password database is asked only when HOME is unset or not an absolute path.
  const passwd* user = h && h[0] == '/' ? nullptr : getpwuid(getuid());
  std::string dir = h && h[0] == '/' ? h : user && user->pw_dir && user->pw_dir[0] == '/' ? user->pw_dir : "";
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

std::string photosFolder() {
  const std::string homeDir = homeFolder();
  std::string pictures = askDesktop();
  // xdg-user-dir answers with the home folder itself when no pictures folder is configured. Both
  // paths have lost their trailing slashes, so plain equality finds that case.
  if (pictures.empty() || pictures[0] != '/' || pictures == homeDir) pictures = homeDir + "/Pictures";
  return pictures + "/" + kPhotosFolderName;
}

std::string folderForNote(const std::string& dir) {
  const std::string homeDir = homeFolder();
  // The slash is part of the comparison: with home /home/u, /home/u/Pictures becomes ~/Pictures
  // while /home/u2/Pictures stays whole.
  if (!homeDir.empty() && homeDir != "/" && dir.compare(0, homeDir.size() + 1, homeDir + "/") == 0)
    return "~" + dir.substr(homeDir.size());
  return dir;
}

}  // namespace host
