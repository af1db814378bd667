#include "platform/prefs/PreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <map>
#include <thread>
#include <variant>
#include <vector>

#include "platform/core/Log.h"
#include "platform/system/Files.h"

namespace platform {
namespace {

enum class ValueType { Int = 0, Float = 1, String = 2 };

using Clock = std::chrono::steady_clock;

struct Value {
  ValueType type;
  std::variant<int, double, std::string> data;
};

// Writes not yet on disk, the newest per key; an empty value is a deletion.
using Unsaved = std::map<std::string, std::optional<Value>, std::less<>>;

// What went wrong, sorted by what the store does about it: waits (Busy), moves the file aside
// (Corrupt, and only then), leaves a file that is not ours untouched (NotOurs), or reads what it
// can and keeps writes in memory (Other).
enum class Fault { None, Busy, Corrupt, NotOurs, Other };

Fault Classify(int rc, const char* message) {
  switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return Fault::None;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PROTOCOL: return Fault::Busy;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return Fault::Corrupt;
    // A damaged header (its format numbers) comes back as a plain error with this text.
    case SQLITE_ERROR:
      return message && std::strstr(message, "unsupported file format") ? Fault::Corrupt : Fault::Other;
    default: return Fault::Other;
  }
}

struct Outcome {
  Fault fault = Fault::None;
  std::string error;
  explicit operator bool() const { return fault == Fault::None; }
};

// Paces the tries of one operation: pauses that double, until the operation's deadline.
struct Waiter {
  PreferenceStoreSettings settings;
  Clock::time_point deadline;

  void Start(std::chrono::milliseconds wait) { deadline = Clock::now() + wait; }

  // Sleeps before try count + 1; false once the deadline has passed.
  bool Pause(int count) {
    const auto now = Clock::now();
    if (now >= deadline) return false;
    auto pause = settings.firstPause;
    for (int i = 0; i < count && pause < settings.longestPause; ++i) pause *= 2;
    pause = std::min(pause, settings.longestPause);
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    return true;
  }

  // Runs step until it is not busy or the deadline has passed. SQLite's busy handler covers most
  // waits; this covers the busy answers that skip it (a lock upgrade, WAL recovery).
  template <class Step>
  Outcome Retry(Step step) {
    for (int n = 0;; ++n) {
      Outcome o = step();
      if (o.fault != Fault::Busy || !Pause(n)) return o;
    }
  }
};

int OnBusy(void* waiter, int count) { return static_cast<Waiter*>(waiter)->Pause(count) ? 1 : 0; }

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt); }
};

enum class Access { ReadWrite, ReadOnly, Immutable, Memory };

std::string UriPath(const std::string& path) {
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || std::strchr("/-_.~", c)) {
      uri += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      uri += hex;
    }
  }
  return uri;
}

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;";

// One SQLite connection to the store, proven to be a readable store of ours.
struct Connection {
  sqlite3* db = nullptr;
  bool writable = false;
  Statement upsert, select, remove, clear, begin, commit, rollback;

  // close_v2 waits for the statements, which are finalized after this body.
  ~Connection() { sqlite3_close_v2(db); }

  Outcome Failed(int rc) const {
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return {Classify(rc, message), message};
  }

  Outcome Exec(const char* sql) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? Outcome{} : Failed(rc);
  }

  // The first column of the first row of sql.
  Outcome QueryText(const char* sql, std::string& text) {
    Statement s;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s.stmt, nullptr);
    if (rc != SQLITE_OK) return Failed(rc);
    rc = sqlite3_step(s.stmt);
    if (rc != SQLITE_ROW) return Failed(rc == SQLITE_DONE ? SQLITE_ERROR : rc);
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
    text = t ? t : "";
    return {};
  }

  Outcome Prepare(Statement& s, const char* sql) {
    int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s.stmt, nullptr);
    return rc == SQLITE_OK ? Outcome{} : Failed(rc);
  }

  Outcome Step(Statement& s) {
    int rc = sqlite3_step(s.stmt);
    Outcome o = rc == SQLITE_DONE || rc == SQLITE_ROW ? Outcome{} : Failed(rc);
    sqlite3_reset(s.stmt);
    sqlite3_clear_bindings(s.stmt);
    return o;
  }

  void RollBackIfOpen() {
    if (!sqlite3_get_autocommit(db)) Step(rollback);
  }

  // The names in the first column of sql's rows.
  Outcome QueryNames(const char* sql, std::vector<std::string>& names) {
    Statement s;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s.stmt, nullptr);
    if (rc != SQLITE_OK) return Failed(rc);
    names.clear();
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
      names.emplace_back(t ? t : "");
    }
    return rc == SQLITE_DONE ? Outcome{} : Failed(rc);
  }

  // Whether the file is a store of ours: empty, or holding the preference table with its columns
  // and nothing else. Another program's database is left alone; our table without its columns is
  // damage.
  Outcome CheckSchema(bool& hasTable) {
    std::vector<std::string> tables, columns;
    Outcome o = QueryNames(
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\';", tables);
    if (!o) return o;
    hasTable = std::find(tables.begin(), tables.end(), "prefs") != tables.end();
    const bool others = tables.size() > (hasTable ? 1u : 0u);
    if (!hasTable)
      return others ? Outcome{Fault::NotOurs, "it holds tables of its own and no preference table"} : Outcome{};
    if (!(o = QueryNames("SELECT name FROM pragma_table_info('prefs');", columns))) return o;
    for (const char* column : {"key", "type", "value"})
      if (std::find(columns.begin(), columns.end(), column) == columns.end())
        return others ? Outcome{Fault::NotOurs, "its table prefs is not a preference table"}
                      : Outcome{Fault::Corrupt, std::string("the preference table has no column ") + column};
    return {};
  }

  // SQLite notices when the file it has open is no longer the one at its path (deleted, renamed,
  // replaced).
  bool Moved() {
    int moved = 0;
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
  }

  // Moves every commit from the WAL into the file and empties the WAL. SQLite neither does this
  // nor removes its side files when it closes a file that has moved; a WAL full of our pages left
  // at the path would be read into whatever file is put there.
  void EmptyWal() { sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr); }

  // Every stored value, into values.
  Outcome ReadAll(Unsaved& values) {
    Statement s;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs;", -1, &s.stmt, nullptr);
    if (rc != SQLITE_OK) return Failed(rc);
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
      const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
      std::string key(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(s.stmt, 0)));
      values.insert_or_assign(std::move(key), ValueAt(s.stmt, 1));
    }
    return rc == SQLITE_DONE ? Outcome{} : Failed(rc);
  }

  // The value in columns column (its type) and column + 1 of the current row.
  static Value ValueAt(sqlite3_stmt* s, int column) {
    auto type = static_cast<ValueType>(sqlite3_column_int(s, column));
    if (type == ValueType::Int) return Value{type, sqlite3_column_int(s, column + 1)};
    if (type == ValueType::Float) return Value{type, sqlite3_column_double(s, column + 1)};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column + 1));
    return Value{ValueType::String,
                 std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, column + 1)))};
  }

  // Opens the file and sets it up. Several instances may do this at once: every step that meets
  // another instance's lock is retried until the waiter's deadline.
  Outcome Open(const std::string& path, Access access, Waiter& waiter) {
    std::string name = path;
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (access) {
      case Access::ReadWrite: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
      case Access::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
      // For a file in a folder that cannot hold SQLite's side files: no locks, no WAL.
      case Access::Immutable:
        flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        name = UriPath(path) + "?immutable=1";
        break;
      case Access::Memory: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY; break;
    }
    const bool existed = access == Access::Memory || Files::Exists(path);
    int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) return Failed(rc);
    // SQLite creates the file readable by all (less the umask); its side files copy this mode.
    if (!existed && Files::Exists(path)) ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_handler(db, OnBusy, &waiter);
    writable = sqlite3_db_readonly(db, "main") == 0;

    bool hasTable = false;
    Outcome o = waiter.Retry([&] { return CheckSchema(hasTable); });
    if (!o) return o;
    if (!hasTable) {
      if (!writable) return {Fault::Other, "the file holds no preferences"};
      // The table comes before WAL, so that the file never stands empty beside a WAL.
      o = waiter.Retry([&] {
        Outcome r = Exec("BEGIN IMMEDIATE;");
        if (r) r = Exec(kCreateTable);
        if (r) r = Exec("COMMIT;");
        if (!r && !sqlite3_get_autocommit(db)) Exec("ROLLBACK;");
        return r;
      });
      if (!o) return o;
    }
    if (writable && access != Access::Memory) {
      // Another instance may be switching too, or may already have; WAL is kept once set.
      o = waiter.Retry([&] {
        std::string mode;
        Outcome r = QueryText("PRAGMA journal_mode;", mode);
        if (r && mode != "wal") r = QueryText("PRAGMA journal_mode=WAL;", mode);
        return r;
      });
      if (!o) return o;
    }
    // FULL: a commit is on disk before the call returns, in WAL mode too.
    if (!(o = Exec("PRAGMA synchronous=FULL;"))) return o;
    o = waiter.Retry([&] {
      std::string verdict;
      Outcome r = QueryText("PRAGMA quick_check;", verdict);
      // quick_check reports damage as rows of text, not as an error code.
      if (r && verdict != "ok") {
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');  // the log takes one line
        r = {Fault::Corrupt, "integrity check: " + verdict};
      }
      return r;
    });
    if (!o) return o;
    const std::pair<Statement*, const char*> statements[] = {
        {&upsert,
         "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value;"},
        {&select, "SELECT type, value FROM prefs WHERE key = ?1;"},
        {&remove, "DELETE FROM prefs WHERE key = ?1;"},
        {&clear, "DELETE FROM prefs;"},
        {&begin, "BEGIN IMMEDIATE;"},
        {&commit, "COMMIT;"},
        {&rollback, "ROLLBACK;"}};
    // Not a structured binding: clang 14 (the fuzz build) cannot capture one in a lambda.
    for (const auto& statement : statements)
      if (!(o = waiter.Retry([&] { return Prepare(*statement.first, statement.second); }))) return o;
    return {};
  }

  // Writes every unsaved change in one immediate transaction.
  Outcome Write(const Unsaved& unsaved, bool clearAll, Waiter& waiter) {
    Outcome o = waiter.Retry([&] { return Step(begin); });
    if (!o) return o;
    if (clearAll) o = Step(clear);
    for (const auto& [key, value] : unsaved) {
      if (!o) break;
      Statement& s = value ? upsert : remove;
      sqlite3_bind_text(s.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (value) {
        sqlite3_bind_int(s.stmt, 2, static_cast<int>(value->type));
        std::visit(
            [&](const auto& v) {
              using T = std::decay_t<decltype(v)>;
              if constexpr (std::is_same_v<T, int>)
                sqlite3_bind_int(s.stmt, 3, v);
              else if constexpr (std::is_same_v<T, double>)
                sqlite3_bind_double(s.stmt, 3, v);
              else
                sqlite3_bind_text(s.stmt, 3, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
            },
            value->data);
      }
      o = Step(s);
    }
    if (o) o = waiter.Retry([&] { return Step(commit); });
    if (!o) RollBackIfOpen();
    return o;
  }

  // The stored value of key, if any; false with the reason when it could not be read.
  Outcome Read(std::string_view key, std::optional<Value>& value) {
    sqlite3_stmt* s = select.stmt;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(s);
    Outcome o;
    if (rc == SQLITE_ROW) {
      value = ValueAt(s, 0);
    } else if (rc != SQLITE_DONE) {
      o = Failed(rc);
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return o;
  }
};

// Something is at path, be it only a dangling link.
bool Taken(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

// Nothing is at path, nor a journal that SQLite would apply to a new file there.
bool PathIsFree(const std::string& path) { return !Taken(path) && !Taken(path + "-wal") && !Taken(path + "-journal"); }

// Creates an empty file at path, private to the user, unless something is there already.
bool CreateFresh(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  ::close(fd);
  return true;
}

bool WalIsEmpty(const std::string& path) {
  struct stat st {};
  return ::stat((path + "-wal").c_str(), &st) != 0 ? errno == ENOENT : st.st_size == 0;
}

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Renames the store and its side files out of the way, keeping them for inspection.
std::string MoveAside(const std::string& path) {
  std::string base = path + ".corrupt-" + Timestamp();
  std::string target = base;
  for (int n = 1; Files::Exists(target); ++n) target = base + "-" + std::to_string(n);
  if (std::rename(path.c_str(), target.c_str()) != 0 && errno != ENOENT) return {};
  for (const char* side : {"-wal", "-shm", "-journal"}) {
    std::string from = path + side;
    if (Files::Exists(from)) std::rename(from.c_str(), (target + side).c_str());
  }
  return target;
}

}  // namespace

struct PreferenceStore::Impl {
  std::string path;
  bool memory = false;
  Waiter waiter;
  std::unique_ptr<Connection> connection;
  std::optional<std::string> movedAside;
  Unsaved unsaved;
  bool unsavedClearAll = false;
  // The one line about progress not being saved has been logged, and nothing was saved since.
  bool warned = false;
  bool readFailureLogged = false;
  // The file went from its path during the run: everything is held in unsaved, and only a free
  // path is written, anew.
  bool lostFile = false;

  // A last try for what did not reach the disk during the run; quiet, since the store may be
  // closing after the log at exit, and the failure was logged when it happened.
  ~Impl() {
    if (!unsaved.empty() || unsavedClearAll) Flush("saving at exit", /*quiet=*/true);
    if (MovedAway()) CloseMovedConnection();
  }

  const PreferenceStoreSettings& settings() const { return waiter.settings; }

  // Opens a connection with the given access; it replaces the current one when it is proven.
  Outcome Attach(Access access) {
    auto fresh = std::make_unique<Connection>();
    Outcome o = fresh->Open(path, access, waiter);
    if (o) connection = std::move(fresh);
    return o;
  }

  void Warn(const std::string& line) {
    Log::Warning(line);
    warned = true;
  }

  void OpenFile() {
    waiter.Start(settings().openWait);
    Outcome rw = settings().readOnly ? Outcome{Fault::Other, "opened for reading only"} : Attach(Access::ReadWrite);
    if (rw.fault == Fault::NotOurs) {
      Warn("PlayerPrefs: " + path + " is not a preference store (" + rw.error +
           "); it is left as it was, and progress is kept in memory and not saved");
      return;
    }
    if (rw.fault == Fault::Corrupt) {
      // A second look, so that nothing is moved aside on one odd answer: the same damage again
      // proves the file corrupt.
      const Outcome first = rw;
      rw = Attach(Access::ReadWrite);
      if (rw.fault == Fault::Corrupt && rw.error == first.error) {
        std::string moved = MoveAside(path);
        Outcome fresh = moved.empty() ? Outcome{Fault::Other, "it could not be renamed"} : Attach(Access::ReadWrite);
        if (!moved.empty()) movedAside = moved;
        if (fresh) {
          Log::Error("PlayerPrefs: the store " + path + " could not be opened (" + rw.error + "); moved it to " +
                     moved + " and started a fresh one");
          return;
        }
        Log::Error("PlayerPrefs: the store " + path + " could not be opened (" + rw.error + "; " +
                   (moved.empty() ? fresh.error : "moved it to " + moved + ", then " + fresh.error) +
                   "); preferences are kept in memory for this run");
        warned = true;
        return;
      }
    }
    if (rw) {
      if (!connection->writable)
        Warn("PlayerPrefs: the store " + path +
             " cannot be written (the file is read-only); progress will not be saved");
      return;
    }
    if (rw.fault == Fault::Busy) {
      Warn("PlayerPrefs: the store " + path + " is held by another program (" + rw.error +
           "); progress is kept in memory and retried with the next write");
      return;
    }
    // It cannot be written: read what it holds.
    Outcome ro = Attach(Access::ReadOnly);
    // Without SQLite's side files only the main file can be read: fine while no WAL holds commits.
    if (!ro && ro.fault != Fault::Busy && WalIsEmpty(path)) ro = Attach(Access::Immutable);
    if (ro) {
      Warn("PlayerPrefs: the store " + path + " cannot be written (" + rw.error + "); progress will not be saved");
      return;
    }
    Warn("PlayerPrefs: the store " + path + " could not be opened (" + rw.error + "); progress will not be saved");
  }

  // Tries the file again after it failed: read-write unless told to only read. After the file has
  // gone from its path, only a free path is taken, with a new file.
  void Reconnect(std::chrono::milliseconds wait) {
    if (memory) return;
    waiter.Start(wait);
    if (settings().readOnly) {
      if (!connection) Attach(Access::ReadOnly);
      return;
    }
    if (lostFile) {
      std::string error;
      RemoveEmptySideFiles();
      if (!PathIsFree(path) || !CreateFresh(path, error)) return;
      if (Attach(Access::ReadWrite)) lostFile = false;
      return;
    }
    auto fresh = std::make_unique<Connection>();
    if (fresh->Open(path, Access::ReadWrite, waiter) && (fresh->writable || !connection)) connection = std::move(fresh);
  }

  // The file was moved, deleted or replaced under the open connection: everything it holds joins
  // the unsaved writes, and the connection closes.
  void LetGoOfMovedFile() {
    Unsaved all;
    waiter.Start(settings().writeWait);
    if (!unsavedClearAll) waiter.Retry([&] { return connection->ReadAll(all); });
    for (auto& [key, value] : unsaved) all.insert_or_assign(key, std::move(value));
    for (auto it = all.begin(); it != all.end();) it = it->second ? std::next(it) : all.erase(it);
    unsaved = std::move(all);
    unsavedClearAll = true;
    CloseMovedConnection();
    lostFile = true;
  }

  // Closes a connection whose file has moved, leaving no side file of it with content. With
  // nothing at the path any more, its emptied side files there are ours to remove.
  void CloseMovedConnection() {
    connection->EmptyWal();
    connection.reset();
    RemoveEmptySideFiles();
  }

  // Side files without a store at the path: an empty WAL and its index hold nothing.
  void RemoveEmptySideFiles() {
    if (Taken(path)) return;
    struct stat st {};
    const std::string wal = path + "-wal";
    if (::lstat(wal.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) ::unlink(wal.c_str());
    if (!Taken(wal)) ::unlink((path + "-shm").c_str());
  }

  bool MovedAway() { return connection && !memory && connection->Moved(); }

  bool Flush(std::string_view what, bool quiet = false) {
    if (unsaved.empty() && !unsavedClearAll) return true;
    // Around each write: a file that has left its path takes no more of our progress.
    bool letGo = false;
    if (MovedAway()) {
      LetGoOfMovedFile();
      letGo = true;
    }
    if (!connection || !connection->writable) Reconnect(settings().writeWait);
    Outcome o = Write();
    if (o && MovedAway()) {
      LetGoOfMovedFile();
      letGo = true;
      Reconnect(settings().writeWait);
      o = Write();
    }
    if (!o) {
      if (letGo && !quiet && !warned)
        Warn("PlayerPrefs: the store " + path +
             (!Taken(path) ? " was moved or deleted while the game ran and could not be written anew (" + o.error + ")"
                           : " was replaced while the game ran; what is there now is left as it is") +
             "; progress is kept in memory and was not saved");
      else if (!warned && !quiet)
        Warn("PlayerPrefs: " + std::string(what) + " failed (" + o.error +
             "); progress is kept in memory and retried with the next write");
      return false;
    }
    unsaved.clear();
    unsavedClearAll = false;
    if (letGo && !quiet)
      Log::Warning("PlayerPrefs: the store " + path +
                   " was moved or deleted while the game ran; wrote it anew from memory");
    else if (warned && !quiet)
      Log::Info("PlayerPrefs: the store " + path + " is saved again");
    warned = false;
    return true;
  }

  // Every unsaved change to the connection's file, in one transaction.
  Outcome Write() {
    if (!connection || !connection->writable) return {Fault::Other, "the file cannot be written"};
    waiter.Start(settings().writeWait);
    return connection->Write(unsaved, unsavedClearAll, waiter);
  }

  void Stage(std::string_view key, std::optional<Value> value) {
    auto it = unsaved.find(key);
    if (it == unsaved.end())
      unsaved.emplace(std::string(key), std::move(value));
    else
      it->second = std::move(value);
  }

  bool Set(std::string_view key, Value value) {
    Stage(key, std::move(value));
    return Flush("writing " + std::string(key));
  }

  std::optional<Value> Lookup(std::string_view key) {
    if (auto it = unsaved.find(key); it != unsaved.end()) return it->second;
    if (unsavedClearAll) return std::nullopt;
    if (!connection) Reconnect(std::chrono::milliseconds(0));  // one try: reads run on the frame thread
    if (!connection) return std::nullopt;
    std::optional<Value> value;
    waiter.Start(settings().writeWait);
    Outcome o = waiter.Retry([&] { return connection->Read(key, value); });
    if (!o && !readFailureLogged) {
      Log::Error("PlayerPrefs: reading " + std::string(key) + " failed: " + o.error);
      readFailureLogged = true;
    }
    return value;
  }
};

PreferenceStore::PreferenceStore() : impl_(std::make_unique<Impl>()) {}

PreferenceStore::PreferenceStore(const std::string& path, PreferenceStoreSettings settings) : PreferenceStore() {
  impl_->path = path;
  impl_->waiter.settings = settings;
  impl_->OpenFile();
}

std::unique_ptr<PreferenceStore> PreferenceStore::InMemory() {
  std::unique_ptr<PreferenceStore> store(new PreferenceStore());
  store->impl_->path = ":memory:";
  store->impl_->memory = true;
  if (Outcome o = store->impl_->Attach(Access::Memory); !o)
    Log::Error("PlayerPrefs: cannot create an in-memory store: " + o.error);
  return store;
}

PreferenceStore::~PreferenceStore() = default;

bool PreferenceStore::SetInt(std::string_view key, int value) { return impl_->Set(key, {ValueType::Int, value}); }

bool PreferenceStore::SetFloat(std::string_view key, float value) {
  return impl_->Set(key, {ValueType::Float, static_cast<double>(value)});
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
  return impl_->Set(key, {ValueType::String, std::string(value)});
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  auto v = impl_->Lookup(key);
  return v && v->type == ValueType::Int ? std::get<int>(v->data) : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  auto v = impl_->Lookup(key);
  return v && v->type == ValueType::Float ? static_cast<float>(std::get<double>(v->data)) : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto v = impl_->Lookup(key);
  return v && v->type == ValueType::String ? std::get<std::string>(v->data) : std::string(defaultValue);
}

bool PreferenceStore::HasKey(std::string_view key) const { return impl_->Lookup(key).has_value(); }

bool PreferenceStore::SetInts(std::initializer_list<std::pair<std::string_view, int>> values) {
  std::string keys;
  for (const auto& [key, value] : values) {
    impl_->Stage(key, Value{ValueType::Int, value});
    keys += (keys.empty() ? "" : " and ") + std::string(key);
  }
  return impl_->Flush("writing " + keys);
}

bool PreferenceStore::DeleteKey(std::string_view key) {
  impl_->Stage(key, std::nullopt);
  return impl_->Flush("deleting " + std::string(key));
}

bool PreferenceStore::DeleteAll() {
  impl_->unsaved.clear();
  impl_->unsavedClearAll = true;
  return impl_->Flush("deleting every key");
}

bool PreferenceStore::Flush() { return impl_->Flush("saving"); }
bool PreferenceStore::hasUnsavedChanges() const { return !impl_->unsaved.empty() || impl_->unsavedClearAll; }

const std::string& PreferenceStore::path() const { return impl_->path; }
bool PreferenceStore::isPersistent() const { return impl_->connection && !impl_->memory; }
bool PreferenceStore::isWritable() const { return impl_->connection && impl_->connection->writable; }
const std::optional<std::string>& PreferenceStore::movedAsideTo() const { return impl_->movedAside; }

}  // namespace platform
