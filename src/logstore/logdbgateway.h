#pragma once
// The one way the windows read and write contacts of the open log's Log_DB table (G_Log_DB): insert
// a contact, read the contacts stored under a key, replace one contact by another, delete keys and
// walk every contact in date and start-time order. The columns are Globals::LogDbColumns; every
// value is a bound parameter; every write is one transaction (LogStoreSql::Transaction) that is
// rolled back on any error, so a failed write leaves Log_DB as it was and no transaction open.
// The key counter G_Log_DB_DB_Key is the caller's business. After each committed write a backup
// copy is asked for and the change is announced (LogAnnouncer): the windows that show the log
// follow from there.

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>
#include <functional>

namespace LogDbGateway {

// The 25 text columns of Log_DB, numbered as in Globals::LogDbColumns (the key is column 0).
enum class Col {
  BAND = 1, CALL, COMMENT, CONTEST_ID, COUNTRY, FREQ, GRIDSQUARE, MODE, NAME, OPERATOR,
  QSL_RCVD, QSL_SENT, QSO_DATE, QTH, RST_RCVD, RST_SENT, RX_PWR, ZORVA, SPC, STATION_CALLSIGN,
  STATE, TIME_OFF, TIME_ON, TX_PWR, Mbr_QSO
};
inline constexpr int kTextColumns = 25;

// One contact. A null text (QString()) is a column that is not given: an insert leaves it out and
// the database stores NULL; a read gives a null text for a stored NULL and a non-null text for
// every stored text, the empty one included.
struct Contact {
  qint64 key = 0;
  std::array<QString, kTextColumns + 1> columns;  // [0] unused

  QString& operator[](Col c) { return columns[static_cast<int>(c)]; }
  const QString& operator[](Col c) const { return columns[static_cast<int>(c)]; }
};

// Where a write failed. NoRow: its delete found no row under the key it was given (the contact
// is no longer in the log, deleted since it was read); nothing was written.
enum class Step { None, Begin, Write, Commit, NoRow };
// The statement that failed at Step::Write.
enum class Statement { None, Insert, Delete };

struct WriteResult {
  Step failed = Step::None;
  QString error;  // the database's message when a step failed
  Statement statement = Statement::None;
  bool ok() const { return failed == Step::None; }
};

// Without an open log every write fails at Begin with the message "No Log Database".

// Inserts `contact` under contact.key, naming exactly the columns that are given. Announced as
// contacts added.
WriteResult insertContact(const Contact& contact);

// Stores `contact` (under its own key) and deletes every row under `oldKey`, in one transaction.
// Announced as contacts changed. Fails at Step::NoRow, storing nothing, when no row is under
// `oldKey`: a contact deleted since it was read is not brought back by its replacement.
WriteResult replaceContact(qint64 oldKey, const Contact& contact);

// Deletes every row whose key is among `keys`, in one transaction and one pass over the table.
// The one way contacts are deleted. Announced as contacts changed (an empty list changes nothing
// and announces nothing). A delete that finds no row under any of the keys fails at Step::NoRow:
// it is never a success.
WriteResult deleteKeys(const QList<qint64>& keys);

// Every contact stored under `key`, in storage order (normally exactly one). False, with the
// database's message in `error`, when the read failed or no log is open.
bool readContacts(qint64 key, QList<Contact>* contacts, QString* error = nullptr);

// Calls `visit` for every contact, by date, then start time, then storage order; `visit` returns
// false to stop early. False, with the database's message, when the read failed.
bool walkContacts(const std::function<bool(const Contact&)>& visit, QString* error = nullptr);

// One stored row as SQLite hands it out: each column's UTF-8 bytes, a null view for NULL and for
// a column the table lacks. Valid only while the visit runs.
class RowView {
 public:
  // `column` numbers the columns as Globals::LogDbColumns does (0 is the key).
  QByteArrayView operator[](int column) const;
  QByteArrayView operator[](Col column) const { return (*this)[static_cast<int>(column)]; }

 private:
  friend struct RowReader;
  void* statement_ = nullptr;
  std::array<int, kTextColumns + 1> at_{};
};

// The main log list's read: every row, by date and start time (ties in the order SQLite meets
// them), handed over without making a value of it. False, with the database's message, when no
// log is open or the read failed; `visit` may already have seen some rows then.
bool walkListRows(const std::function<void(const RowView&)>& visit, QString* error = nullptr);

// The score's read: Log_SPC, Log_BAND, Log_Mbr_QSO and Log_CALL of every row, in storage order.
bool walkScoreRows(const std::function<void(const RowView&)>& visit, QString* error = nullptr);

// A contact found by the beginning of its call: the columns the lists of earlier contacts show,
// as stored (UTF-8, empty for NULL), valid only while the visit runs.
struct CallMatch {
  qint64 key = 0;
  QByteArrayView date, timeOn, call, zorva, band;
  // The stored call's base call (its part before the first "/", the whole call without one) is
  // the searched text itself, letter case ignored.
  bool sameBaseCall = false;
};

// Calls `visit` for every contact whose Log_CALL begins with `prefix`, newest first (date, then
// start time, both descending). Letter case is ignored for ASCII letters; "%", "_" and "\" in
// the prefix match only themselves. The search reads only the calls that begin with the prefix
// (the case-blind call index). False, with the database's message, when no log is open or the
// read failed; `visit` may already have seen some rows then.
bool findCallsBeginningWith(const QString& prefix,
                            const std::function<void(const CallMatch&)>& visit,
                            QString* error = nullptr);

// Whether a stored text (UTF-8) is `given` (as UTF-8 and as text), letter case ignored, blanks
// counted. ASCII texts, nearly all of them, are compared as bytes without making a string.
bool sameTextIgnoringCase(QByteArrayView stored, QByteArrayView givenUtf8, const QString& given);

}  // namespace LogDbGateway
