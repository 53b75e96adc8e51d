/*
 * Every read and write of contacts prepares its own statement on the open log's current
 * connection, so nothing here outlives a call. Writes go through inTransaction, which begins, runs
 * the caller's lambda and commits or rolls back; named() then marks which statement failed, and
 * announced() asks for the backup and tells the followers only after a commit. Reads either copy
 * rows into Contact values or hand out views straight into SQLite's current row, which the next
 * step replaces. Columns are matched by name, so tables with another column order or with columns
 * lacking can still be read.
 */
#include "logstore/logdbgateway.h"

#include <QByteArray>
#include <QStringList>

#include <sqlite3.h>

#include "logstore/backup.h"
#include "logstore/logannouncer.h"
#include "logstore/logdb.h"
#include "logstore/sqlite_util.h"
#include "settings/globals.h"

namespace LogDbGateway {

namespace {

// Looked up anew for each call, because InitializeLogDatabase replaces the connection; a handle
// kept from an earlier log would be stale.
sqlite3* logHandle() {
  return Globals::G_Log_DB.isSet() ? LogStoreSql::handle(Globals::G_Log_DB.db()) : nullptr;
}

WriteResult failure(Step step, const QString& error) { return {step, error}; }

const QString kNoLog = QStringLiteral("No Log Database");
const QString kNoRow = QStringLiteral("The contact is no longer in the log");

// Binds a text that is given (never NULL, the empty text included).
void bindGiven(LogStoreSql::Statement& st, int index, const QString& text) {
  // SQLite binds NULL for a null pointer whatever the length, so an empty text must pass a real ""
  // to be stored as a text. SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because
  // utf8 is gone before the statement is stepped.
  const QByteArray utf8 = text.toUtf8();
  sqlite3_bind_text(st.get(), index, utf8.isNull() ? "" : utf8.constData(), int(utf8.size()),
                    SQLITE_TRANSIENT);
}

// Runs the insert of one contact inside the caller's transaction.
bool insertRow(sqlite3* h, const Contact& contact, QString* error) {
  // Names and marks grow in step. A contact with only CALL and MODE given yields "INSERT INTO
  // Log_DB ( Log_DB_Key, Log_CALL, Log_MODE ) VALUES ( ?, ?, ? )". Only names from the fixed
  // column table enter the SQL text; the contact's values are bound.
  QStringList names{QString::fromLatin1(Globals::LogDbColumns[0])};
  QStringList marks{QStringLiteral("?")};
  for (int c = 1; c <= kTextColumns; ++c) {
    if (contact.columns[c].isNull()) continue;
    names << QString::fromLatin1(Globals::LogDbColumns[c]);
    marks << QStringLiteral("?");
  }
  const QByteArray sql = ("INSERT INTO Log_DB ( " + names.join(QStringLiteral(", ")) +
                          " ) VALUES ( " + marks.join(QStringLiteral(", ")) + " )")
                             .toUtf8();
  LogStoreSql::Statement st(h, sql);
  if (!st.isValid()) {
    *error = LogStoreSql::errorMessage(h);
    return false;
  }
  st.bindInt(1, contact.key);
  // Parameter 1 is the key. This loop must skip the same columns in the same order as the one that
  // built the names, or values land in the wrong columns; with CALL and MODE given they are
  // parameters 2 and 3.
  int index = 2;
  for (int c = 1; c <= kTextColumns; ++c)
    if (!contact.columns[c].isNull()) bindGiven(st, index++, contact.columns[c]);
  if (st.step() != SQLITE_DONE) {
    *error = LogStoreSql::errorMessage(h);
    return false;
  }
  return true;
}

// Deletes every row under `key`; `removed` tells whether there was one.
bool deleteKey(sqlite3* h, qint64 key, bool* removed, QString* error) {
  LogStoreSql::Statement st(h, QByteArrayLiteral("DELETE FROM Log_DB WHERE Log_DB_Key = ?"));
  if (!st.isValid()) {
    *error = LogStoreSql::errorMessage(h);
    return false;
  }
  st.bindInt(1, key);
  if (st.step() != SQLITE_DONE) {
    *error = LogStoreSql::errorMessage(h);
    return false;
  }
  *removed = sqlite3_changes(h) > 0;
  return true;
}

// One write in one transaction: begin, `write`, commit; any failure rolls back.
WriteResult inTransaction(const std::function<bool(sqlite3*, QString*)>& write) {
  // `write` must fill in the error text before it returns false, as that text is all the caller
  // gets to show. It must not begin or end a transaction itself.
  sqlite3* h = logHandle();
  if (!h) return failure(Step::Begin, kNoLog);
  LogStoreSql::Transaction tx(h);
  QString error;
  if (!tx.begin(&error)) return failure(Step::Begin, error);
  if (!write(h, &error)) {
    tx.rollback();
    return failure(Step::Write, error);
  }
  if (!tx.commit(&error)) return failure(Step::Commit, error);  // commit() rolls back itself
  return {};
}

// A write that failed at Step::Write names the statement that failed; one whose delete found
// no row (`noRow`) failed at Step::NoRow.
WriteResult named(Statement statement, WriteResult result, bool noRow = false) {
  // Failures at Begin and Commit pass through with Statement::None, since no single statement is
  // to blame for them.
  if (result.failed == Step::Write) {
    result.statement = statement;
    if (noRow) result.failed = Step::NoRow;
  }
  return result;
}

// Reads the rows of a prepared SELECT * statement as contacts.
bool readRows(sqlite3* h, LogStoreSql::Statement& st,
              const std::function<bool(const Contact&)>& visit, QString* error) {
  // Column positions by name: a table made by an older program may order or lack columns.
  std::array<int, kTextColumns + 1> at;
  // -1 marks a column that the result does not have.
  at.fill(-1);
  for (int i = 0; i < st.columnCount(); ++i) {
    const QByteArray name = st.columnName(i);
    for (int c = 0; c <= kTextColumns; ++c)
      if (qstricmp(name.constData(), Globals::LogDbColumns[c]) == 0) at[c] = i;
  }
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) {
    Contact contact;
    if (at[0] >= 0) contact.key = st.columnInt(at[0]);
    for (int c = 1; c <= kTextColumns; ++c) {
      // A lacking column and a stored NULL both leave the text null, so a contact read and
      // inserted again leaves that column out again.
      if (at[c] < 0 || st.isNull(at[c])) continue;
      QString text = st.columnText(at[c]);
      // A stored empty text must stay distinct from NULL: insertRow leaves null texts out, and
      // would otherwise turn it into NULL when the contact is written back.
      contact.columns[c] = text.isNull() ? QStringLiteral("") : text;
    }
    // Stopping early at the visitor's wish counts as a successful read.
    if (!visit(contact)) return true;
  }
  if (rc != SQLITE_DONE) {
    if (error) *error = LogStoreSql::errorMessage(h);
    return false;
  }
  return true;
}

// `prefix` as a LIKE pattern for "begins with": the wildcards and the escape character itself are
// escaped, so that each stands only for itself.
QByteArray beginsWithPattern(const QString& prefix) {
  QString pattern;
  pattern.reserve(prefix.size() + 2);
  // The prefix "K1_" becomes the pattern "K1\_%". An empty prefix becomes "%", which matches every
  // call that is not NULL.
  for (QChar c : prefix) {
    if (c == u'%' || c == u'_' || c == u'\\') pattern += u'\\';
    pattern += c;
  }
  pattern += u'%';
  return pattern.toUtf8();
}

// Whether the base call of a stored call is `base` (given as UTF-8 and as text), letter case
// ignored.
bool hasBaseCall(QByteArrayView storedCall, QByteArrayView baseUtf8, const QString& base) {
  // "K1ABC/P" is cut to "K1ABC", but "VE3/K1ABC" to "VE3": the part before the first slash counts,
  // whatever it is.
  const qsizetype slash = storedCall.indexOf('/');
  return sameTextIgnoringCase(slash < 0 ? storedCall : storedCall.first(slash), baseUtf8, base);
}

}  // namespace

// Fills a RowView from the current row of a statement.
struct RowReader {
  // Resolves the positions once per statement, so that reading a row needs no name lookups. The
  // struct stands outside the unnamed namespace because RowView's friend declaration names
  // LogDbGateway::RowReader.
  static void attach(RowView& view, LogStoreSql::Statement& st) {
    view.statement_ = st.get();
    view.at_.fill(-1);
    for (int i = 0; i < st.columnCount(); ++i) {
      const QByteArray name = st.columnName(i);
      for (int c = 0; c <= kTextColumns; ++c)
        if (qstricmp(name.constData(), Globals::LogDbColumns[c]) == 0) view.at_[c] = i;
    }
  }
};

QByteArrayView RowView::operator[](int column) const {
  if (column < 0 || column > kTextColumns) return {};
  const int i = at_[column];
  if (i < 0) return {};
  auto* st = static_cast<sqlite3_stmt*>(statement_);
  // The text is fetched before its length: sqlite3_column_text may convert the value (the integer
  // key, for one), and sqlite3_column_bytes then gives the length of the converted text.
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
  return p ? QByteArrayView(p, sqlite3_column_bytes(st, i)) : QByteArrayView();
}

namespace {

bool walkRows(const QByteArray& sql, const std::function<void(const RowView&)>& visit,
              QString* error) {
  sqlite3* h = logHandle();
  if (!h) {
    if (error) *error = kNoLog;
    return false;
  }
  LogStoreSql::Statement st(h, sql);
  if (!st.isValid()) {
    if (error) *error = LogStoreSql::errorMessage(h);
    return false;
  }
  // One view serves all rows. It reads through the statement, so each step changes what it shows;
  // a visitor that needs a value later must copy the bytes.
  RowView view;
  RowReader::attach(view, st);
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) visit(view);
  if (rc != SQLITE_DONE) {
    if (error) *error = LogStoreSql::errorMessage(h);
    return false;
  }
  return true;
}

// After a committed write: the backup copy, then the followers.
WriteResult announced(WriteResult result, const std::function<void()>& announce) {
  if (result.ok()) {
    // The backup is asked for before the followers run, and a failed write reaches neither.
    Globals::BackupLogDB();
    announce();
  }
  return result;
}

}  // namespace

bool walkListRows(const std::function<void(const RowView&)>& visit, QString* error) {
  return walkRows(QByteArrayLiteral("SELECT ROWID, * FROM Log_DB ORDER BY Log_QSO_DATE, Log_TIME_ON"),
                  visit, error);
}

bool walkScoreRows(const std::function<void(const RowView&)>& visit, QString* error) {
  // The order of the columns here is free, since RowView finds them by name; a column left out of
  // the list would read as a null view.
  return walkRows(QByteArrayLiteral("SELECT Log_SPC, Log_BAND, Log_Mbr_QSO, Log_CALL FROM Log_DB"),
                  visit, error);
}

// Log_DB has no unique constraint, so inserting under a key already in use adds a second row
// instead of failing.
WriteResult insertContact(const Contact& contact) {
  return announced(named(Statement::Insert, inTransaction([&](sqlite3* h, QString* error) {
                           return insertRow(h, contact, error);
                         })),
                   [&] { LogAnnouncer::instance().announceAdded({contact}); });
}

WriteResult replaceContact(qint64 oldKey, const Contact& contact) {
  Statement running = Statement::None;
  bool removed = true;
  // The delete comes first: were the new row stored first under the same key, the delete would
  // take it too. If the insert then fails, the rollback brings the old row back. The result is
  // held in a variable so that `running` and `removed` are read only after the lambda has set
  // them; as arguments of one call they could be evaluated too early.
  const WriteResult result = inTransaction([&](sqlite3* h, QString* error) {
    running = Statement::Delete;
    if (!deleteKey(h, oldKey, &removed, error)) return false;
    if (!removed) {
      *error = kNoRow;
      return false;
    }
    running = Statement::Insert;
    return insertRow(h, contact, error);
  });
  return announced(named(running, result, !removed),
                   [] { LogAnnouncer::instance().announceChanged(); });
}

WriteResult deleteKeys(const QList<qint64>& keys) {
  if (keys.isEmpty()) return logHandle() ? WriteResult{} : failure(Step::Begin, kNoLog);
  // Starts true so that an error before the delete has run is reported as a failed write, not as
  // NoRow.
  bool removed = true;
  // The scratch table belongs to this connection and is kept between calls. It is emptied before
  // use, since any key left in it would delete contacts nobody asked to delete.
  const WriteResult written = inTransaction([&](sqlite3* h, QString* error) {
    // The keys go into a scratch table; one statement then deletes every row under them, in one
    // pass over the log however many keys there are.
    if (!LogStoreSql::exec(h, "CREATE TEMP TABLE IF NOT EXISTS Gateway_Keys ( Key integer )", error) ||
        !LogStoreSql::exec(h, "DELETE FROM temp.Gateway_Keys", error))
      return false;
    {
      LogStoreSql::Statement add(h, QByteArrayLiteral("INSERT INTO temp.Gateway_Keys ( Key ) VALUES ( ? )"));
      if (!add.isValid()) {
        *error = LogStoreSql::errorMessage(h);
        return false;
      }
      for (qint64 key : keys) {
        // SQLite refuses new bindings on a statement that has been stepped until it is reset;
        // before the first key the reset does nothing.
        add.reset();
        add.bindInt(1, key);
        if (add.step() != SQLITE_DONE) {
          *error = LogStoreSql::errorMessage(h);
          return false;
        }
      }
    }
    if (!LogStoreSql::exec(
            h, "DELETE FROM Log_DB WHERE Log_DB_Key IN ( SELECT Key FROM temp.Gateway_Keys )",
            error))
      return false;
    // Read before the scratch table is emptied, as that delete sets the count anew. For keys 5 and
    // 9 with only 5 in the log the count is 1, which is a success; NoRow needs all keys to be
    // missing.
    removed = sqlite3_changes(h) > 0;
    if (!removed) {
      *error = kNoRow;
      return false;
    }
    // Still part of the transaction: if this fails, the contacts' deletion is rolled back as well.
    return LogStoreSql::exec(h, "DELETE FROM temp.Gateway_Keys", error);
  });
  const WriteResult result = named(Statement::Delete, written, !removed);
  return announced(result, [] { LogAnnouncer::instance().announceChanged(); });
}

bool readContacts(qint64 key, QList<Contact>* contacts, QString* error) {
  // Emptied even if the read then fails. A read that breaks off midway leaves the contacts found
  // so far, so the result must be checked before the list is used.
  contacts->clear();
  sqlite3* h = logHandle();
  if (!h) {
    if (error) *error = kNoLog;
    return false;
  }
  LogStoreSql::Statement st(h, QByteArrayLiteral("SELECT * FROM Log_DB WHERE Log_DB_Key = ? ORDER BY ROWID"));
  if (!st.isValid()) {
    if (error) *error = LogStoreSql::errorMessage(h);
    return false;
  }
  st.bindInt(1, key);
  return readRows(h, st, [contacts](const Contact& c) {
    contacts->append(c);
    return true;
  }, error);
}

bool walkContacts(const std::function<bool(const Contact&)>& visit, QString* error) {
  sqlite3* h = logHandle();
  if (!h) {
    if (error) *error = kNoLog;
    return false;
  }
  // ROWID settles ties, so contacts with the same date and start time come in a fixed order. NULL
  // sorts before any text, which puts contacts without a date first.
  LogStoreSql::Statement st(
      h, QByteArrayLiteral("SELECT * FROM Log_DB ORDER BY Log_QSO_DATE, Log_TIME_ON, ROWID"));
  if (!st.isValid()) {
    if (error) *error = LogStoreSql::errorMessage(h);
    return false;
  }
  return readRows(h, st, visit, error);
}


bool findCallsBeginningWith(const QString& prefix,
                            const std::function<void(const CallMatch&)>& visit, QString* error) {
  sqlite3* h = logHandle();
  if (!h) {
    if (error) *error = kNoLog;
    return false;
  }
  // Log_CALL itself is compared (never UPPER(Log_CALL)), so that the case-blind call index serves
  // the LIKE.
  LogStoreSql::Statement st(
      h, QByteArrayLiteral("SELECT Log_DB_Key, Log_QSO_DATE, Log_TIME_ON, Log_CALL, Log_ZORVA, "
                           "Log_BAND FROM Log_DB WHERE Log_CALL LIKE ? ESCAPE '\\' "
                           "ORDER BY Log_QSO_DATE DESC, Log_TIME_ON DESC"));
  if (!st.isValid()) {
    if (error) *error = LogStoreSql::errorMessage(h);
    return false;
  }
  st.bindText(1, beginsWithPattern(prefix));
  const QByteArray prefixUtf8 = prefix.toUtf8();
  int rc;
  while ((rc = st.step()) == SQLITE_ROW) {
    // The column numbers follow the SELECT list above and must change with it. The views point
    // into the current row and end with the next step.
    CallMatch m;
    m.key = st.columnInt(0);
    m.date = st.columnUtf8(1);
    m.timeOn = st.columnUtf8(2);
    m.call = st.columnUtf8(3);
    m.zorva = st.columnUtf8(4);
    m.band = st.columnUtf8(5);
    // For the prefix "K1AB" both "K1AB/P" and "K1ABC" are found, but only the first has the same
    // base call. A prefix that itself holds a slash never gets true, because a base call has none.
    m.sameBaseCall = hasBaseCall(m.call, prefixUtf8, prefix);
    visit(m);
  }
  if (rc != SQLITE_DONE) {
    if (error) *error = LogStoreSql::errorMessage(h);
    return false;
  }
  return true;
}

bool sameTextIgnoringCase(QByteArrayView stored, QByteArrayView givenUtf8, const QString& given) {
  auto isAscii = [](QByteArrayView bytes) {
    for (char c : bytes)
      if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
  };
  // The sizes must be compared too: qstrnicmp looks only at the first stored.size() bytes, so "K1"
  // would otherwise equal "K1ABC".
  if (isAscii(stored) && isAscii(givenUtf8))
    return stored.size() == givenUtf8.size() &&
           qstrnicmp(stored.data(), givenUtf8.data(), stored.size()) == 0;
  // Bytes cannot be folded beyond ASCII: "é" and "É" differ in their second UTF-8 byte. One
  // non-ASCII side is enough to take this slower way.
  return QString::fromUtf8(stored).compare(given, Qt::CaseInsensitive) == 0;
}

}  // namespace LogDbGateway
