// The cost of one stored-key write: the store commits every write with synchronous=FULL (a power loss loses
// no commit). The same upsert with synchronous=NORMAL, straight through SQLite, is measured beside it for
// what FULL costs. Both on the disk of the temporary folder.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/services/store.h"

namespace {

std::string freshFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "marketday-bench-XXXXXX").string();
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

void store_write(benchmark::State& state) {
  const std::string dir = freshFolder();
  eng::setLogEcho(false);
  if (dir.empty() || !eng::store().open(dir)) {
    state.SkipWithError("cannot open a store");
    return;
  }
  int i = 0;
  for (auto _ : state) eng::store().setInt("adData", ++i);
  eng::store().close();
  std::filesystem::remove_all(dir);
}

void store_write_normal(benchmark::State& state) {
  const std::string dir = freshFolder();
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  if (dir.empty() || sqlite3_open((dir + "/store.sqlite").c_str(), &db) != SQLITE_OK ||
      sqlite3_exec(db,
                   "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                   "CREATE TABLE kv(key TEXT PRIMARY KEY, type TEXT, value TEXT);",
                   nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db,
                         "INSERT INTO kv VALUES('adData', 'int', ?1) ON CONFLICT(key) DO UPDATE SET "
                         "value = excluded.value;",
                         -1, &upsert, nullptr) != SQLITE_OK) {
    state.SkipWithError("cannot open SQLite");
  } else {
    int i = 0;
    for (auto _ : state) {
      sqlite3_bind_int(upsert, 1, ++i);
      sqlite3_step(upsert);
      sqlite3_reset(upsert);
    }
  }
  sqlite3_finalize(upsert);
  sqlite3_close(db);
  std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(store_write)->Unit(benchmark::kMicrosecond);
BENCHMARK(store_write_normal)->Unit(benchmark::kMicrosecond);
