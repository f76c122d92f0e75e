// Kill points for the store's tests: this test binary's own link, rename, unlink, fsync and fdatasync (the
// engine's and SQLite's calls reach them before the C library's) count their calls and, once armed in a
// child process, end it with SIGKILL just before the chosen call, as a kill -9 at that moment would.
#pragma once

namespace kill_points {

// Kills the process just before its n-th call from now (n >= 1); 0 disarms.
void killBeforeCall(int n);

// While on, fsync and fdatasync are counted but not passed on: what a kill -9 leaves is in the page cache
// anyway, and a test of many kills need not wait for the disk.
void skipSyncs(bool on);

}  // namespace kill_points
