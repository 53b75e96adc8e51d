/*
 * Calls SQLite's C functions on the connection a Qt database already holds open, so statements run
 * here and through Qt share one transaction state. A caller takes the raw handle, prepares a
 * Statement, then binds, steps and resets it for row after row. A Transaction around that loop
 * makes the rows land together or not at all.
 */
#include "logstore/sqlite_util.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

namespace LogStoreSql {

sqlite3* handle(const QSqlDatabase& db) {
  if (!db.isValid() || !db.isOpen() || !db.driver()) return nullptr;
  const QVariant v = db.driver()->handle();
  // The cast below is valid only while the variant really holds a sqlite3 pointer, so the type
  // name is compared first. Qt keeps ownership of the connection.
  if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(v.constData());
}

QString errorMessage(sqlite3* db) {
  return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("no database connection");
}

// Works from the text alone, by searching it for SQLite's own wording of each code. Busy and
// locked need separate tests: "database table is locked" does not contain "database is locked".
Refusal refusalOf(const QString& message) {
  const auto says = [&](int code) {
    return message.contains(QString::fromUtf8(sqlite3_errstr(code)), Qt::CaseInsensitive);
  };
  if (says(SQLITE_BUSY) || says(SQLITE_LOCKED)) return Refusal::Busy;
  if (says(SQLITE_FULL)) return Refusal::Full;
  return Refusal::Other;
}

bool exec(sqlite3* db, const char* sql, QString* error) {
  if (!db) {
    if (error) *error = errorMessage(db);
    return false;
  }
  char* msg = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
  if (rc != SQLITE_OK) {
    // SQLite allocates msg, so its text is copied into the error before the buffer is freed.
    if (error) *error = msg ? QString::fromUtf8(msg) : errorMessage(db);
    sqlite3_free(msg);
    return false;
  }
  return true;
}

Statement::Statement(sqlite3* db, const QByteArray& sql) : db_(db) {
  // A null connection or a failed prepare leaves stmt_ null, which isValid() reports.
  if (db_ && sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::bindText(int index, const QByteArray& utf8) {
  if (utf8.isNull())
    sqlite3_bind_null(stmt_, index);
  else
    sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void Statement::bindTextNoCopy(int index, const QByteArray& utf8) {
  if (utf8.isNull())
    sqlite3_bind_null(stmt_, index);
  else
    sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
}

void Statement::bindInt(int index, qint64 value) { sqlite3_bind_int64(stmt_, index, value); }

int Statement::step() { return sqlite3_step(stmt_); }

// sqlite3_reset alone keeps the bindings; without the clearing, a parameter left unbound for the
// next row would repeat the previous row's value.
void Statement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

// A pointer from bindTextNoCopy stays bound here, even after its buffer has gone.
void Statement::resetKeepingBindings() { sqlite3_reset(stmt_); }

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

QByteArray Statement::columnName(int column) const {
  return QByteArray(sqlite3_column_name(stmt_, column));
}

bool Statement::isNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

// The text is fetched before the length, because fetching may convert the value to UTF-8 and
// change its byte count. The array only points into SQLite's buffer, and copying the QByteArray
// shares that pointer.
QByteArray Statement::columnUtf8(int column) const {
  const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  const int n = sqlite3_column_bytes(stmt_, column);
  return p ? QByteArray::fromRawData(p, n) : QByteArray();
}

QString Statement::columnText(int column) const {
  const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  const int n = sqlite3_column_bytes(stmt_, column);
  return p ? QString::fromUtf8(p, n) : QString();
}

qint64 Statement::columnInt(int column) const { return sqlite3_column_int64(stmt_, column); }

Transaction::~Transaction() {
  if (open_) rollback();
}

// SQLite does not nest BEGIN: inside a transaction begun elsewhere on the connection it fails,
// open_ stays false and the destructor leaves the outer one alone.
bool Transaction::begin(QString* error) {
  open_ = exec(db_, "BEGIN TRANSACTION", error);
  return open_;
}

bool Transaction::commit(QString* error) {
  if (!open_) return false;
  if (!exec(db_, "COMMIT", error)) {
    // A refused COMMIT, for instance on a busy database, can leave the transaction open, so it is
    // ended here.
    rollback();
    return false;
  }
  open_ = false;
  return true;
}

void Transaction::rollback() {
  if (!open_) return;
  // A failed statement may already have ended the transaction; ROLLBACK then simply fails.
  if (sqlite3_get_autocommit(db_) == 0) exec(db_, "ROLLBACK");
  open_ = false;
}

}  // namespace LogStoreSql
