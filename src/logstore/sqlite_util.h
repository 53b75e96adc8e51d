#pragma once
// Direct SQLite access through a Qt connection, for the bulk paths of the log store (loading
// and writing a whole log) where one prepared statement runs for many rows.

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace LogStoreSql {

// The SQLite handle behind an open Qt connection, or nullptr.
sqlite3* handle(const QSqlDatabase& db);

// The last error message of the connection.
QString errorMessage(sqlite3* db);

// What the database's message says of a refused write: another connection held the database
// (busy or locked), or the disk is full. Other when it says neither.
enum class Refusal { Other, Busy, Full };
Refusal refusalOf(const QString& message);

// Runs one statement that returns no rows. On failure `error` gets the database's message.
bool exec(sqlite3* db, const char* sql, QString* error = nullptr);

// A prepared statement, finalized when it goes out of scope.
class Statement {
 public:
  Statement(sqlite3* db, const QByteArray& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool isValid() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }
  // Binds a text (UTF-8); a null array binds SQL NULL. Parameters are numbered from 1.
  void bindText(int index, const QByteArray& utf8);
  // The same without a copy: `utf8` must stay unchanged until the statement has been stepped.
  void bindTextNoCopy(int index, const QByteArray& utf8);
  void bindInt(int index, qint64 value);
  // One step: SQLITE_ROW, SQLITE_DONE or an error code.
  int step();
  // Makes the statement ready to run again; bindText's values are cleared.
  void reset();
  // The same keeping the bound values (each is bound anew before the next step).
  void resetKeepingBindings();
  // Column access of the current row.
  int columnCount() const;
  QByteArray columnName(int column) const;
  bool isNull(int column) const;
  // The column's text as UTF-8 bytes (empty for NULL); valid until the next step.
  QByteArray columnUtf8(int column) const;
  QString columnText(int column) const;
  qint64 columnInt(int column) const;

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

// Rolls back an open transaction when it goes out of scope without commit().
class Transaction {
 public:
  explicit Transaction(sqlite3* db) : db_(db) {}
  ~Transaction();
  bool begin(QString* error);
  bool commit(QString* error);
  void rollback();
  bool isOpen() const { return open_; }

 private:
  sqlite3* db_;
  bool open_ = false;
};

}  // namespace LogStoreSql
