// A file at the store's path that is not our store is left as it was; one that is our store with
// a damaged header or table is proven corrupt, moved aside and replaced.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/prefs/PreferenceStore.h"
#include "tests/platform/prefs/StoreTestSupport.h"
#include "tests/support/TempFolder.h"

using namespace platform;

namespace {

namespace fs = std::filesystem;

// Truncation drops the old content, so a shorter replacement leaves no tail behind. The temporary
// stream closes at the end of the statement, so the bytes are written out before the caller opens
// the path again.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs sql on the file with SQLite itself, as another program would; the first column of each row.
std::vector<std::string> Sql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  std::vector<std::string> rows;
  // The result of sqlite3_exec is dropped: a failing statement shows up as missing rows, so
  // callers compare the rows with what they expect.
  if (sqlite3_open(path.c_str(), &db) == SQLITE_OK)
    sqlite3_exec(
        db, sql.c_str(),
        [](void* out, int, char** values, char**) {
          // SQLite hands over a NULL column as a null pointer, which a std::string can't be built
          // from; it becomes an empty string.
          static_cast<std::vector<std::string>*>(out)->emplace_back(values[0] ? values[0] : "");
          return 0;
        },
        &rows, nullptr);
  // Runs after a failed open too, since SQLite usually gives out a handle even then.
  sqlite3_close(db);
  return rows;
}

// A schema must create scores with two columns, one of them points, and end with a semicolon: the
// test appends an INSERT to it and reads points back.
struct Foreign {
  const char* name;
  const char* schema;
  bool throughALink;  // the store's path is a link to the database
};
void PrintTo(const Foreign& f, std::ostream* os) { *os << f.name; }

class ForeignDatabase : public ::testing::TestWithParam<Foreign> {};

TEST_P(ForeignDatabase, IsLeftAsItWasAndProgressStaysInMemory) {
  const Foreign& f = GetParam();
  TempFolder folder;
  const std::string theirs = folder.path() + "/scores.db";
  Sql(theirs, std::string(f.schema) + " INSERT INTO scores VALUES('ann', 7);");
  // Taken once Sql has closed its connection, so the row is already part of the snapshot.
  const std::string before = FileBytes(theirs);
  const std::string path = folder.path() + "/prefs.sqlite";
  if (f.throughALink) fs::create_symlink(theirs, path);
  const std::string opened = f.throughALink ? path : theirs;
  // Capturing starts after the setup and is read after the store is gone, so a line logged by its
  // destructor would count as well.
  LevelCapture log;
  {
    PreferenceStore store(opened);
    EXPECT_FALSE(store.isPersistent());
    // False says that nothing was saved, yet the values can still be read back.
    EXPECT_FALSE(store.SetInts({{"HighestLevel", 2}, {"CurrentLevel", 2}}));
    EXPECT_EQ(store.GetInt("CurrentLevel", 1), 2) << "the run plays on with its progress in memory";
  }
  const auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u) << log.Text();
  EXPECT_EQ(lines[0].first, LogLevel::Warning);
  EXPECT_NE(lines[0].second.find("is not a preference store"), std::string::npos) << lines[0].second;
  EXPECT_NE(lines[0].second.find("it is left as it was, and progress is kept in memory and not saved"),
            std::string::npos)
      << lines[0].second;
  EXPECT_EQ(FileBytes(theirs), before) << "their file is unchanged";
  // A WAL could be named after the link or after its target, so both names are looked for.
  EXPECT_FALSE(fs::exists(theirs + "-wal") || fs::exists(path + "-wal")) << "no WAL was started for it";
  // WAL mode is recorded in the database file, so a switch made by the store would still show to
  // this new connection.
  EXPECT_EQ(Sql(theirs, "PRAGMA journal_mode;"), std::vector<std::string>{"delete"});
  EXPECT_EQ(Sql(theirs, "SELECT points FROM scores;"), std::vector<std::string>{"7"});
  EXPECT_FALSE(AnythingMovedAside(folder.path()));
}

// The last case shows that a table called prefs isn't enough for a file to count as a store.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ForeignDatabase,
    ::testing::Values(Foreign{"ItsOwnTables", "CREATE TABLE scores(name TEXT, points INTEGER);", false},
                      Foreign{"ReachedThroughALink", "CREATE TABLE scores(name TEXT, points INTEGER);", true},
                      Foreign{"ATableNamedPrefsOfItsOwn",
                              "CREATE TABLE scores(name TEXT, points INTEGER); CREATE TABLE prefs(theme TEXT);", true}),
    [](const auto& info) { return std::string(info.param.name); });

struct Damage {
  const char* name;
  void (*apply)(std::string& bytes);
  const char* reason;
};
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedStore : public ::testing::TestWithParam<Damage> {};

// Damage that SQLite reports as a plain error, not as corruption, used to keep the file in place
// and every later run unsaved.
TEST_P(DamagedStore, IsMovedAsideAndAFreshStoreStarts) {
  const Damage& d = GetParam();
  TempFolder folder;
  const std::string path = folder.path() + "/prefs.sqlite";
  {
    // The scope closes the store, so no connection is open while the file's bytes are read and
    // rewritten.
    PreferenceStore store(path);
    ASSERT_TRUE(store.SetInt("CurrentLevel", 4));
  }
  std::string bytes = FileBytes(path);
  d.apply(bytes);
  WriteBytes(path, bytes);
  LevelCapture log;
  {
    PreferenceStore store(path);
    ASSERT_TRUE(store.movedAsideTo()) << log.Text();
    // Compared with the bytes after the damage, so a repaired or rewritten copy would fail.
    EXPECT_EQ(FileBytes(*store.movedAsideTo()), bytes) << "the damaged file is kept beside the store";
    EXPECT_TRUE(store.isWritable());
    EXPECT_TRUE(store.SetInt("CurrentLevel", 5));
  }
  const auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u) << log.Text();
  EXPECT_NE(lines[0].second.find(d.reason), std::string::npos) << lines[0].second;
  EXPECT_NE(lines[0].second.find("and started a fresh one"), std::string::npos) << lines[0].second;
  // A new store has to read the file: 4 would mean the old value came back, 1 that the write was
  // lost.
  EXPECT_EQ(PreferenceStore(path).GetInt("CurrentLevel", 1), 5);
}

// Changes the first match. Texts of equal length, such as "type INTEGER" and "tipe INTEGER", keep
// every later byte at its offset. A missing text ends this helper but not the calling test, which
// goes on with unchanged bytes and is already marked failed.
void Replace(std::string& bytes, const std::string& from, const std::string& to) {
  const auto at = bytes.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  bytes.replace(at, from.size(), to);
}

// Byte 47 is the low byte of the big-endian schema format number at offset 44, so the header then
// says 9, above the highest format SQLite knows, 4.
INSTANTIATE_TEST_SUITE_P(Kinds, DamagedStore,
                         ::testing::Values(Damage{"SchemaFormatInTheHeader", [](std::string& b) { b[47] = 9; },
                                                  "unsupported file format"},
                                           Damage{"AColumnRenamedInTheSchema",
                                                  [](std::string& b) { Replace(b, "type INTEGER", "tipe INTEGER"); },
                                                  "the preference table has no column type"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
