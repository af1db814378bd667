#include "platform/prefs/PreferenceStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/core/Log.h"
#include "platform/system/Files.h"

namespace platform {
namespace {

enum class ValueType { Int = 0, Float = 1, String = 2 };

constexpr int kBusyTimeoutMs = 5000;

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

}  // namespace

struct PreferenceStore::Impl {
  std::string path;
  bool persistent = false;
  std::optional<std::string> movedAside;
  sqlite3* db = nullptr;
  Statement upsert, select, exists, remove, clear, begin, commit, rollback;

  ~Impl() { Close(); }

  void Close() {
    for (Statement* s : {&upsert, &select, &exists, &remove, &clear, &begin, &commit, &rollback}) {
      sqlite3_finalize(s->stmt);
      s->stmt = nullptr;
    }
    if (db) sqlite3_close(db);
    db = nullptr;
  }

  std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

  bool Exec(const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
      error = message ? message : Error();
      sqlite3_free(message);
      return false;
    }
    return true;
  }

  // quick_check reports damage as rows of text, not as an error code.
  bool QuickCheck(std::string& error) {
    Statement check;
    if (!Prepare(check, "PRAGMA quick_check;", error)) return false;
    int rc = sqlite3_step(check.stmt);
    if (rc != SQLITE_ROW) {
      error = Error();
      return false;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
    if (!text || std::strcmp(text, "ok") != 0) {
      error = std::string("integrity check: ") + (text ? text : "no answer");
      std::replace(error.begin(), error.end(), '\n', ' ');  // the log takes one line
      return false;
    }
    return true;
  }

  bool Prepare(Statement& s, const char* sql, std::string& error) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s.stmt, nullptr) != SQLITE_OK) {
      error = Error();
      return false;
    }
    return true;
  }

  // Opens the file and proves it is a readable store of ours; false with the reason otherwise.
  bool Open(const std::string& file, int flags, std::string& error) {
    Close();
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
      error = Error();
      Close();
      return false;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // FULL: a commit is on disk before the call returns, in WAL mode too.
    bool ok = Exec("PRAGMA journal_mode=WAL;", error) && Exec("PRAGMA synchronous=FULL;", error) &&
              Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                   "value) WITHOUT ROWID;",
                   error) &&
              QuickCheck(error) &&
              Prepare(upsert, "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                              "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value;",
                      error) &&
              Prepare(select, "SELECT type, value FROM prefs WHERE key = ?1;", error) &&
              Prepare(exists, "SELECT 1 FROM prefs WHERE key = ?1;", error) &&
              Prepare(remove, "DELETE FROM prefs WHERE key = ?1;", error) &&
              Prepare(clear, "DELETE FROM prefs;", error) && Prepare(begin, "BEGIN IMMEDIATE;", error) &&
              Prepare(commit, "COMMIT;", error) && Prepare(rollback, "ROLLBACK;", error);
    if (!ok) Close();
    return ok;
  }

  bool Step(Statement& s, std::string& error) {
    int rc = sqlite3_step(s.stmt);
    sqlite3_reset(s.stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
      error = Error();
      return false;
    }
    return true;
  }

  // Runs one write (already bound) in its own immediate transaction.
  bool Write(Statement& s, std::string_view what) {
    std::string error;
    bool ok = Step(begin, error);
    if (ok) {
      int rc = sqlite3_step(s.stmt);
      sqlite3_reset(s.stmt);
      sqlite3_clear_bindings(s.stmt);
      if (rc != SQLITE_DONE) {
        error = Error();
        ok = false;
        std::string ignored;
        Step(rollback, ignored);
      } else {
        ok = Step(commit, error);
        if (!ok) {
          std::string ignored;
          Step(rollback, ignored);
        }
      }
    } else {
      sqlite3_clear_bindings(s.stmt);
    }
    if (!ok) Log::Error("PlayerPrefs: " + std::string(what) + " failed: " + error);
    return ok;
  }

  bool Set(std::string_view key, ValueType type, auto bindValue) {
    if (!db) return false;
    sqlite3_bind_text(upsert.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert.stmt, 2, static_cast<int>(type));
    bindValue(upsert.stmt);
    return Write(upsert, "writing " + std::string(key));
  }

  // Reads the key; calls read(stmt) when it holds the wanted type.
  template <class T, class Read>
  T Get(std::string_view key, ValueType type, T fallback, Read read) const {
    if (!db) return fallback;
    sqlite3_stmt* s = select.stmt;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    T result = fallback;
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
      if (sqlite3_column_int(s, 0) == static_cast<int>(type)) result = read(s);
    } else if (rc != SQLITE_DONE) {
      Log::Error("PlayerPrefs: reading " + std::string(key) + " failed: " + Error());
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return result;
  }
};

namespace {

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

PreferenceStore::PreferenceStore() : impl_(std::make_unique<Impl>()) {}

PreferenceStore::PreferenceStore(const std::string& path) : PreferenceStore() {
  impl_->path = path;
  constexpr int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  std::string error;
  if (impl_->Open(path, flags, error)) {
    impl_->persistent = true;
    return;
  }
  std::string moved = Files::Exists(path) ? MoveAside(path) : std::string();
  std::string retryError;
  if (!moved.empty() && impl_->Open(path, flags, retryError)) {
    impl_->persistent = true;
    impl_->movedAside = moved;
    Log::Error("PlayerPrefs: the store " + path + " could not be opened (" + error + "); moved it to " + moved +
               " and started a fresh one");
    return;
  }
  std::string memoryError;
  impl_->Open(":memory:", flags | SQLITE_OPEN_MEMORY, memoryError);
  impl_->path = ":memory:";
  Log::Error("PlayerPrefs: the store " + path + " could not be opened (" + (retryError.empty() ? error : retryError) +
             (moved.empty() ? "" : "; moved it to " + moved) + "); preferences are kept in memory for this run");
}

std::unique_ptr<PreferenceStore> PreferenceStore::InMemory() {
  std::unique_ptr<PreferenceStore> store(new PreferenceStore());
  std::string error;
  store->impl_->path = ":memory:";
  if (!store->impl_->Open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY, error))
    Log::Error("PlayerPrefs: cannot create an in-memory store: " + error);
  return store;
}

PreferenceStore::~PreferenceStore() = default;

bool PreferenceStore::SetInt(std::string_view key, int value) {
  return impl_->Set(key, ValueType::Int, [&](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); });
}

bool PreferenceStore::SetFloat(std::string_view key, float value) {
  return impl_->Set(key, ValueType::Float, [&](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, value); });
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
  return impl_->Set(key, ValueType::String, [&](sqlite3_stmt* s) {
    sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  });
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
  return impl_->Get(key, ValueType::Int, defaultValue, [](sqlite3_stmt* s) { return sqlite3_column_int(s, 1); });
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  return impl_->Get(key, ValueType::Float, defaultValue,
                    [](sqlite3_stmt* s) { return static_cast<float>(sqlite3_column_double(s, 1)); });
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  return impl_->Get(key, ValueType::String, std::string(defaultValue), [](sqlite3_stmt* s) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
  });
}

bool PreferenceStore::HasKey(std::string_view key) const {
  if (!impl_->db) return false;
  sqlite3_stmt* s = impl_->exists.stmt;
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  bool found = sqlite3_step(s) == SQLITE_ROW;
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  return found;
}

bool PreferenceStore::DeleteKey(std::string_view key) {
  if (!impl_->db) return false;
  sqlite3_bind_text(impl_->remove.stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  return impl_->Write(impl_->remove, "deleting " + std::string(key));
}

bool PreferenceStore::DeleteAll() { return impl_->db && impl_->Write(impl_->clear, "deleting every key"); }

const std::string& PreferenceStore::path() const { return impl_->path; }
bool PreferenceStore::isPersistent() const { return impl_->persistent; }
const std::optional<std::string>& PreferenceStore::movedAsideTo() const { return impl_->movedAside; }

}  // namespace platform
