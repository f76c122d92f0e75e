// The key-value store: types, persistence, a killed writer, threads, damaged files, a full disk and another
// process's locks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/services/store.h"
#include "services_kill_points.h"
#include "services_testing.h"

using services_testing::Recorder;
using services_testing::TempDir;
using ::testing::HasSubstr;

namespace {

// eng::store() is one object for the whole process, so it is closed and emptied on both sides of
// each test. The folder is a member and outlives TearDown, which means the store is closed before
// its folder is removed.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::setLogEcho(false);
    // A fatal failure in SetUp makes the test library skip the body, so no test opens the store on
    // an empty path.
    ASSERT_FALSE(dir.path().empty());
    eng::store().close();
    eng::store().clearForTests();
  }
  void TearDown() override {
    eng::store().close();
    eng::store().clearForTests();
    eng::setLogEcho(true);
  }
  // Closes, forgets what is in memory and opens again: what is read now came from the file.
  void reopen() {
    eng::store().close();
    // Values are also kept in memory, and one left there would hide a write that never reached the
    // file.
    eng::store().clearForTests();
    // A failed ASSERT leaves this helper only, not the test that called it; that test is marked
    // failed but runs on.
    ASSERT_TRUE(eng::store().open(dir.path()));
  }
  TempDir dir;
};

// Reads the bytes unchanged; a file that can't be opened gives an empty string.
std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

void removeStoreFiles(const std::string& file) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((file + suffix).c_str());
}

TEST_F(StoreTest, KeysSurviveReopeningWithTheirTypes) {
  ASSERT_TRUE(eng::store().open(dir.path()));
  // Quotes, SQL text, a two-byte UTF-8 letter, a newline and 3000 more characters: the value comes
  // back equal only if it is stored as data and not read as part of a statement.
  const std::string odd = "it's \"quoted\"'); DROP TABLE kv; -- \xC3\xA9\n" + std::string(3000, 'z');
  eng::store().setBool("soundState", true);
  eng::store().setBool("scaleY", false);
  eng::store().setInt("adData", -150);
  eng::store().setString("rulesMetaResponce", "NULL");
  eng::store().setString("empty", "");
  eng::store().setString("odd", odd);
  eng::store().setInt("adData", 150);  // the later write wins
  reopen();
  // Each default here differs from the expected value, so a lost key can't pass for a kept one.
  // For "empty" this tells a stored empty string from a missing key.
  EXPECT_TRUE(eng::store().getBool("soundState", false));
  EXPECT_FALSE(eng::store().getBool("scaleY", true));
  EXPECT_EQ(eng::store().getInt("adData", 0), 150);
  EXPECT_EQ(eng::store().getString("rulesMetaResponce", ""), "NULL");
  EXPECT_EQ(eng::store().getString("empty", "default"), "");
  EXPECT_EQ(eng::store().getString("odd", ""), odd);
  EXPECT_EQ(eng::store().typeOf("adData"), "int");
  EXPECT_EQ(eng::store().typeOf("scaleY"), "bool");
  EXPECT_EQ(eng::store().typeOf("absent"), "");
}

// A row gives both defaults but uses only the one that fits readAs; reads as string use the fixed
// text "default".
struct Conversion {
  const char* written;  // "bool:true", "int:5", "string:abc" or "absent"
  const char* readAs;
  bool boolDefault;
  int intDefault;
  std::string expected;
};

// Splits at the first colon, so "string: 42 " stores " 42 " with its spaces. An entry without a
// colon, "absent", writes nothing.
void writeCase(const std::string& entry) {
  const size_t colon = entry.find(':');
  if (colon == std::string::npos) return;
  const std::string type = entry.substr(0, colon), value = entry.substr(colon + 1);
  if (type == "bool") eng::store().setBool("k", value == "true");
  if (type == "int") eng::store().setInt("k", std::stoi(value));
  if (type == "string") eng::store().setString("k", value);
}

// Turns each result into text so that one table can hold the expectations for all three types.
std::string readCase(const Conversion& c) {
  const std::string as = c.readAs;
  if (as == "bool") return eng::store().getBool("k", c.boolDefault) ? "true" : "false";
  if (as == "int") return std::to_string(eng::store().getInt("k", c.intDefault));
  return eng::store().getString("k", "default");
}

TEST_F(StoreTest, ReadsConvertBetweenTypesLeniently) {
  // "yes" is no known bool, so it gives whichever default was passed, true in one row and false in
  // the other. A number may have spaces around it but no letters: " 42 " is 42 and "42abc" is the
  // default. 99999999999 does not fit a 32-bit int and gives the default too, not a cut-off value.
  const std::vector<Conversion> cases = {
      {"absent", "bool", true, 0, "true"},        {"absent", "int", false, 9, "9"},
      {"absent", "string", false, 0, "default"},  {"int:5", "bool", false, 0, "true"},
      {"int:0", "bool", true, 0, "false"},        {"int:-3", "string", false, 0, "-3"},
      {"bool:true", "int", false, 7, "1"},        {"bool:false", "int", false, 7, "0"},
      {"bool:true", "string", false, 0, "true"},  {"string:true", "bool", false, 0, "true"},
      {"string:1", "bool", false, 0, "true"},     {"string:0", "bool", true, 0, "false"},
      {"string:false", "bool", true, 0, "false"}, {"string:yes", "bool", true, 0, "true"},
      {"string:yes", "bool", false, 0, "false"},  {"string:42", "int", false, 0, "42"},
      {"string: 42 ", "int", false, 0, "42"},     {"string:42abc", "int", false, 7, "7"},
      {"string:abc", "int", false, 7, "7"},       {"string:99999999999", "int", false, 7, "7"},
      {"string:true", "int", false, 7, "1"},
  };
  for (const Conversion& c : cases) {
    // All rows use the key "k", so the value of the row before must go; otherwise an "absent" row
    // would find it.
    eng::store().clearForTests();
    writeCase(c.written);
    EXPECT_EQ(readCase(c), c.expected) << c.written << " read as " << c.readAs;
  }
}

TEST_F(StoreTest, EveryWriteIsObservedWithItsTypeAndText) {
  Recorder recorder;
  eng::store().setBool("touchState", false);
  eng::store().setInt("adData", 150);
  eng::store().setString("adImagePath", "NULL");
  std::vector<std::string> seen;
  // In a store event `a` is the key, `b` the type and `c` the value as text. The store is not open
  // here, so writes that stay in memory are observed as well.
  for (const eng::Event& e : recorder.of(eng::Ev::Store)) seen.push_back(e.a + "|" + e.b + "|" + e.c);
  EXPECT_THAT(seen,
              ::testing::ElementsAre("touchState|bool|false", "adData|int|150", "adImagePath|string|NULL"));
}

TEST_F(StoreTest, BeforeOpenKeysLiveInMemoryOnly) {
  eng::store().setInt("useCase", 2);
  EXPECT_EQ(eng::store().getInt("useCase", 0), 2);
  EXPECT_FALSE(exists(dir / "store.sqlite"));
  ASSERT_TRUE(eng::store().open(dir.path()));
  // Opening does not carry over keys set before it: what counts afterwards is the file, which
  // never held this one.
  EXPECT_FALSE(eng::store().has("useCase"));
}

// A process killed right after its writes returned loses none of them.
TEST_F(StoreTest, WritesOfAKilledProcessAreKept) {
  const int count = 300;
  // The store is closed at this point. SQLite connections must not be carried across a fork, so
  // child and parent each open their own.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child leaves through _exit so that it never runs the fixture's cleanup, which would
    // remove the folder the parent still needs. Status 3 means that opening failed.
    if (!eng::store().open(dir.path())) _exit(3);
    for (int i = 0; i < count; ++i) eng::store().setInt("key" + std::to_string(i), i * 7);
    eng::store().setString("last", "written");
    // SIGKILL can't be caught, so no close, destructor or flush runs; the parent finds only what
    // the set calls had already handed over.
    raise(SIGKILL);
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
  ASSERT_TRUE(eng::store().open(dir.path()));
  // The default -1 is no multiple of 7, so a missing key can't match; the values run from 0 to
  // 2093.
  for (int i = 0; i < count; ++i) ASSERT_EQ(eng::store().getInt("key" + std::to_string(i), -1), i * 7) << i;
  EXPECT_EQ(eng::store().getString("last", ""), "written");
}

// The bridge writes from a Java thread while the main thread reads and writes.
TEST_F(StoreTest, ConcurrentWritersAndReadersLoseNothing) {
  ASSERT_TRUE(eng::store().open(dir.path()));
  constexpr int count = 400;
  auto writer = [](const std::string& prefix) {
    for (int i = 0; i < count; ++i) {
      eng::store().setInt(prefix + std::to_string(i), i);
      eng::store().setString("shared", prefix + std::to_string(i));
    }
  };
  std::thread a(writer, "a"), b(writer, "b");
  std::thread reader([] {
    for (int i = 0; i < 2000; ++i) eng::store().getString("shared", "");
  });
  a.join();
  b.join();
  reader.join();
  const std::string shared = eng::store().getString("shared", "");
  reopen();
  for (const char* prefix : {"a", "b"})
    for (int i = 0; i < count; ++i) ASSERT_EQ(eng::store().getInt(prefix + std::to_string(i), -1), i);
  EXPECT_EQ(eng::store().getString("shared", ""), shared);
  EXPECT_THAT(shared, ::testing::AnyOf("a399", "b399"));
}

struct Damage {
  const char* name;
  void (*make)(const std::string& file);
  const char* sqliteError;
  bool keyCarried;  // the key of the damaged file is in the fresh store
};

void writeGarbage(const std::string& file) {
  // The text starts at offset 4096, right behind the filler, where the test looks for it again in
  // the file set aside.
  std::ofstream(file) << std::string(4096, '#') << "not a database";
}

// A closed store of ours holding "video10Viewed", written by another connection.
void writeOurStore(const std::string& file) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(db,
                   "PRAGMA journal_mode=WAL; CREATE TABLE kv(key TEXT PRIMARY KEY, type TEXT, value TEXT);"
                   "INSERT INTO kv VALUES('video10Viewed', 'bool', 'true');",
                   nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);
}

void setByte(const std::string& file, size_t offset, char value) {
  std::string bytes = fileText(file);
  ASSERT_GT(bytes.size(), offset);
  bytes[offset] = value;
  std::ofstream(file, std::ios::binary) << bytes;
}

// A damaged store file is kept aside for inspection and the game goes on with a fresh store.
TEST_F(StoreTest, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
  const std::vector<Damage> cases = {
      {"garbage", writeGarbage, "file is not a database", false},
      {"schema format 5 (byte 47)",
       [](const std::string& file) {
         writeOurStore(file);
         setByte(file, 47, 5);
       },
       "unsupported file format", false},
      {"write version 3 (byte 18)",
       [](const std::string& file) {
         writeOurStore(file);
         setByte(file, 18, 3);
       },
       "it opens read-only", true},
  };
  const std::string file = dir / "store.sqlite";
  int n = 0;
  for (const Damage& c : cases) {
    eng::store().close();
    std::remove(file.c_str());
    c.make(file);
    eng::store().clearForTests();
    Recorder recorder;
    EXPECT_TRUE(eng::store().open(dir.path())) << c.name;
    EXPECT_EQ(eng::store().getBool("video10Viewed", false), c.keyCarried) << c.name;
    const std::string aside = file + ".broken-" + std::to_string(++n);
    EXPECT_THAT(
        recorder.texts(eng::Ev::Log),
        ::testing::ElementsAre(::testing::AllOf(HasSubstr(file), HasSubstr(c.sqliteError), HasSubstr(aside))))
        << c.name;
    EXPECT_TRUE(exists(aside)) << c.name;
    eng::store().setInt("adData", 90 + n);
    reopen();
    EXPECT_EQ(eng::store().getInt("adData", 0), 90 + n) << c.name;
  }
  EXPECT_EQ(fileText(file + ".broken-1").substr(4096), "not a database");
}

// Another process holds the store locked (locking_mode=EXCLUSIVE) at launch: the file is not taken for
// damaged, the session's writes are held in memory, and they reach the file once the lock is let go, with
// the next write or on closing; the keys of the file are read then.
TEST_F(StoreTest, WritesHeldOffByALockAtLaunchReachTheFileOnceItIsFree) {
  const struct {
    const char* name;
    bool ourStore;    // the locked file is a store of ours in WAL, else a file the other process made
    bool writeAfter;  // a write after the lock is let go, else only closing
  } cases[] = {{"a file the other made, then a write", false, true},
               {"our store, then closing", true, false}};
  const std::string file = dir / "store.sqlite";
  for (const auto& c : cases) {
    removeStoreFiles(file);
    if (c.ourStore) writeOurStore(file);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA locking_mode=EXCLUSIVE;"
                           "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, type TEXT, value TEXT);"
                           "INSERT OR REPLACE INTO kv VALUES('video10Viewed', 'bool', 'true');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    eng::store().clearForTests();
    Recorder recorder;
    EXPECT_FALSE(eng::store().open(dir.path())) << c.name;
    EXPECT_THAT(recorder.texts(eng::Ev::Log), ::testing::ElementsAre(HasSubstr("is in use"))) << c.name;
    EXPECT_FALSE(exists(file + ".broken-1")) << c.name;
    eng::store().setInt("adData", 7);
    EXPECT_EQ(eng::store().getInt("adData", 0), 7) << c.name;
    sqlite3_close(other);
    if (c.writeAfter) {
      eng::store().setBool("paymentRecived", false);
      EXPECT_THAT(recorder.texts(eng::Ev::Log).back(), HasSubstr("wrote the 2 keys kept in memory"))
          << c.name;
      EXPECT_TRUE(eng::store().getBool("video10Viewed", false)) << c.name;
    }
    reopen();
    EXPECT_EQ(recorder.texts(eng::Ev::Log).size(), c.writeAfter ? 2u : 1u) << c.name;
    EXPECT_EQ(eng::store().getInt("adData", 0), 7) << c.name;
    EXPECT_TRUE(eng::store().getBool("video10Viewed", false)) << c.name;
    EXPECT_EQ(eng::store().has("paymentRecived"), c.writeAfter) << c.name;
  }
}

// Nothing in the place of the store's files that is not a file is opened: a FIFO would block open(2) or
// read(2) for ever.
TEST_F(StoreTest, AFifoInThePlaceOfAStoreFileIsLeftAlone) {
  for (const char* name : {"store.sqlite", "store.sqlite-wal", "store.sqlite-journal"}) {
    const std::string fifo = dir / name;
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0) << name;
    Recorder recorder;
    EXPECT_FALSE(eng::store().open(dir.path())) << name;
    EXPECT_THAT(recorder.texts(eng::Ev::Log),
                ::testing::ElementsAre(
                    ::testing::AllOf(HasSubstr(fifo + " is not a regular file"), HasSubstr("memory only"))))
        << name;
    eng::store().setInt("adData", 3);
    EXPECT_EQ(eng::store().getInt("adData", 0), 3) << name;
    eng::store().close();
    ::unlink(fifo.c_str());
    removeStoreFiles(dir / "store.sqlite");
  }
}

// Flips one byte of the first page of the given b-tree type (0x0a index leaf, 0x0d table leaf) that holds
// `text`, in a store written and closed before.
void damagePage(const std::string& file, char pageType, const std::string& text, size_t offsetInText) {
  std::string bytes = fileText(file);
  const size_t pageSize = 4096;
  for (size_t page = 0; page * pageSize < bytes.size(); ++page) {
    // The first page starts with the 100-byte database header, so its b-tree header, whose first
    // byte is the page type, comes after that.
    const size_t start = page * pageSize, header = page == 0 ? 100 : 0;
    const size_t at = bytes.find(text, start);
    // The search starts at this page but may hit a later one, hence the upper bound. The type must
    // match too, because a key stands both in the index and in the table.
    if (bytes[start + header] != pageType || at == std::string::npos || at >= start + pageSize) continue;
    // With npos the type byte itself is flipped, 0x0d to 0x2d, which is no valid page type, so the
    // whole page becomes unreadable. Otherwise one character of the text changes: offset 3 in
    // "key7" turns the 7 (0x37) into 0x17.
    bytes[offsetInText == std::string::npos ? start + header : at + offsetInText] ^= 0x20;
    std::ofstream(file, std::ios::binary) << bytes;
    return;
  }
  // FAIL returns from this function only, which must be void for that; the calling test goes on
  // but counts as failed.
  FAIL() << "no page of type " << int(pageType) << " holds " << text;
}

void writeKeys(int count, const std::string& padding) {
  for (int i = 0; i < count; ++i)
    eng::store().setString("key" + std::to_string(i), padding + std::to_string(i));
}

// One flipped byte in the key index: the index is rebuilt at open, every key reads, and a key written again
// is still there at the next launch.
TEST_F(StoreTest, DamagedIndexIsRebuiltAndNoKeyIsLost) {
  ASSERT_TRUE(eng::store().open(dir.path()));
  writeKeys(20, "v");
  eng::store().close();
  // Only the index entry changes and the table row stays intact, so the index can be rebuilt from
  // the table with nothing lost.
  damagePage(dir / "store.sqlite", 0x0a, "key7", 3);
  Recorder recorder;
  // Without this the reads below could be answered from memory and would say nothing about the
  // repaired file.
  eng::store().clearForTests();
  ASSERT_TRUE(eng::store().open(dir.path()));
  EXPECT_THAT(recorder.texts(eng::Ev::Log), ::testing::ElementsAre(HasSubstr("had a damaged index")));
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(eng::store().getString("key" + std::to_string(i), ""), "v" + std::to_string(i));
  eng::store().setString("key7", "again");
  reopen();
  EXPECT_EQ(eng::store().getString("key7", ""), "again");
  EXPECT_EQ(eng::store().getString("key8", ""), "v8");
  // The repair happens in place, so no file is set aside.
  EXPECT_FALSE(exists(dir / "store.sqlite.broken-1"));
}

// A damaged table page: the file goes aside and the keys that could be read are carried into the new one.
TEST_F(StoreTest, ReadableKeysOfADamagedStoreAreCarriedOver) {
  ASSERT_TRUE(eng::store().open(dir.path()));
  // 300 values of more than 60 bytes make over 18,000 bytes, which spread over several 4096-byte
  // pages. One ruined page then leaves others to read from.
  writeKeys(300, std::string(60, 'p'));
  eng::store().close();
  damagePage(dir / "store.sqlite", 0x0d, "key299", std::string::npos);
  Recorder recorder;
  eng::store().clearForTests();
  EXPECT_TRUE(eng::store().open(dir.path()));
  EXPECT_THAT(recorder.texts(eng::Ev::Log),
              ::testing::ElementsAre(::testing::AllOf(
                  HasSubstr("is damaged"), HasSubstr("keys that could be read"), HasSubstr(".broken-1"))));
  // Reopening shows that the rescued keys were written to the new file and not just held in
  // memory.
  reopen();
  EXPECT_EQ(eng::store().getString("key0", ""), std::string(60, 'p') + "0");
  EXPECT_FALSE(eng::store().has("key299"));
}

// A kill -9 at any moment of the recovery of a damaged store (before each link, rename, unlink and fsync of
// the launch, SQLite's own too): the next launch holds every key one whole recovery carries over.
TEST_F(StoreTest, AKillDuringRecoveryLosesNoReadableKey) {
  const int count = 120;
  const std::string padding(60, 'p');
  kill_points::skipSyncs(true);
  struct SyncAgain {
    ~SyncAgain() { kill_points::skipSyncs(false); }
  } syncAgain;
  ASSERT_TRUE(eng::store().open(dir.path()));
  writeKeys(count, padding);
  eng::store().close();
  damagePage(dir / "store.sqlite", 0x0d, "key119", std::string::npos);
  const std::string damaged = fileText(dir / "store.sqlite");
  auto launchIn = [&](const std::string& folder) {
    eng::store().close();
    eng::store().clearForTests();
    eng::store().open(folder);
  };
  auto freshFolder = [&](const std::string& name) {
    const std::string folder = dir / name;
    EXPECT_EQ(::mkdir(folder.c_str(), 0755), 0);
    std::ofstream(folder + "/store.sqlite", std::ios::binary) << damaged;
    return folder;
  };
  launchIn(freshFolder("whole"));
  std::vector<bool> carried(count);
  for (int i = 0; i < count; ++i) carried[i] = eng::store().has("key" + std::to_string(i));
  ASSERT_GT(std::count(carried.begin(), carried.end(), true), count / 2);
  ASSERT_LT(std::count(carried.begin(), carried.end(), true), count);
  for (int call = 1;; ++call) {
    ASSERT_LT(call, 400) << "the recovery never ran to its end";
    const std::string folder = freshFolder("kill" + std::to_string(call));
    eng::store().close();
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      kill_points::killBeforeCall(call);
      eng::store().open(folder);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
    launchIn(folder);
    for (int i = 0; i < count; ++i) {
      const std::string key = "key" + std::to_string(i);
      ASSERT_EQ(eng::store().getString(key, ""), carried[i] ? padding + std::to_string(i) : "")
          << key << " after a kill before call " << call;
    }
    if (!killed) break;
  }
}

// Files SQLite takes for a fresh store are said to hold nothing.
TEST_F(StoreTest, EmptyOrOneByteFileIsNamedInALine) {
  const std::string file = dir / "store.sqlite";
  for (const char* content : {"", "x"}) {
    std::ofstream(file, std::ios::binary) << content;
    Recorder recorder;
    EXPECT_TRUE(eng::store().open(dir.path())) << '"' << content << '"';
    EXPECT_THAT(recorder.texts(eng::Ev::Log),
                ::testing::ElementsAre(::testing::AllOf(HasSubstr(file), HasSubstr("no keys"))))
        << '"' << content << '"';
    // Closed before the file is removed, so that the next round opens a new file and not one still
    // held.
    eng::store().close();
    std::remove(file.c_str());
  }
}

// Open failures that are not damage keep the file as it is; the session runs on memory.
TEST_F(StoreTest, AFolderInThePlaceOfTheFileIsKept) {
  const std::string file = dir / "store.sqlite";
  ASSERT_EQ(::mkdir(file.c_str(), 0755), 0);
  Recorder recorder;
  EXPECT_FALSE(eng::store().open(dir.path()));
  EXPECT_THAT(recorder.texts(eng::Ev::Log),
              ::testing::ElementsAre(
                  ::testing::AllOf(HasSubstr(file), HasSubstr("unable to open"), HasSubstr("memory only"))));
  EXPECT_FALSE(exists(file + ".broken-1"));
  eng::store().setInt("adData", 3);
  EXPECT_EQ(eng::store().getInt("adData", 0), 3);
}

// With `ulimit -f` below what opening writes, the launch neither dies of SIGXFSZ nor loses the store: the
// keys are read, the file is kept, and the session runs on memory.
TEST_F(StoreTest, AFileSizeLimitAtLaunchKeepsTheStore) {
  ASSERT_TRUE(eng::store().open(dir.path()));
  eng::store().setInt("adData", 41);
  eng::store().close();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Both the soft and the hard limit are 1024 bytes. An unprivileged process can't raise a hard
    // limit again, so it is set in the child and the parent stays free to write.
    rlimit limit{1024, 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    Recorder recorder;
    eng::store().clearForTests();
    const bool opened = eng::store().open(dir.path());
    // Even a write after the failed open must not end the process; the parent checks for a normal
    // exit.
    eng::store().setInt("later", 1);
    const auto lines = recorder.texts(eng::Ev::Log);
    const bool said = lines.size() == 1 && lines[0].find("kept it") != std::string::npos;
    // The first failed check picks the status: 3 if the store opened, 4 if there was not exactly
    // one line saying the file was kept, 5 if adData did not read 41, else 0.
    _exit(opened ? 3 : !said ? 4 : eng::store().getInt("adData", 0) != 41 ? 5 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3: opened for writing, 4: not one line, 5: keys not read";
  EXPECT_FALSE(exists(dir / "store.sqlite.broken-1"));
  reopen();
  EXPECT_EQ(eng::store().getInt("adData", 0), 41);
}

// Another process holds the write lock: writes wait only briefly, are kept in memory, are logged once, and
// reach the file with the first write after the lock is let go.
TEST_F(StoreTest, WritesHeldOffByAnotherWriterAreKeptAndRetried) {
  ASSERT_TRUE(eng::store().open(dir.path()));
  eng::store().setInt("before", 1);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "store.sqlite").c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes the write lock at once, without a change of its own, and holds it until
  // COMMIT.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
  Recorder recorder;
  for (int i = 0; i < 32; ++i) eng::store().setInt("held" + std::to_string(i), i);
  EXPECT_THAT(recorder.texts(eng::Ev::Log),
              ::testing::ElementsAre(::testing::AllOf(HasSubstr("cannot write"), HasSubstr("trying again"))));
  EXPECT_EQ(eng::store().getInt("held31", 0), 31);
  ASSERT_EQ(sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  eng::store().setInt("after", 2);
  // 32 held keys and "after" make 33: the write that gets through takes the waiting ones with it.
  EXPECT_THAT(recorder.texts(eng::Ev::Log).back(), HasSubstr("wrote the 33 keys"));
  reopen();
  for (int i = 0; i < 32; ++i) EXPECT_EQ(eng::store().getInt("held" + std::to_string(i), -1), i);
  EXPECT_EQ(eng::store().getInt("after", 0), 2);
}

}  // namespace
