#pragma once
// The reports' read of Log_DB: the columns a report uses, by name, row after row through the open
// log's connection. The columns are the program's own names; nothing from outside reaches the
// query.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

#include "logstore/sqlite_util.h"

namespace LogDbGateway {

// The order a report reads the log in.
enum class RowOrder {
  // Date and start time (both stored as fixed-width digit texts, so text order is time order),
  // contacts at the same moment in the order they were stored.
  DateAndTime,
  // The order the contacts were stored in.
  Storage,
};

// The statement that reads `columns` in `order`; only the columns the report uses, so a sort
// carries no more than it needs.
QByteArray logRowsQuery(const QStringList& columns, RowOrder order = RowOrder::DateAndTime);

class LogRows {
 public:
  // Prepares the read of `columns` in `order`.
  explicit LogRows(const QStringList& columns, RowOrder order = RowOrder::DateAndTime);
  // False when the read could not be prepared or a column is missing; error() tells why.
  bool isValid() const { return valid_; }
  // The next row; false at the end or on a database error (see failed()).
  bool next();
  bool failed() const { return failed_; }
  // The database's own error text.
  QString error() const { return error_; }
  // The text of the i-th requested column of the current row; NULL reads as the empty text.
  QString text(int i) const { return statement_.columnText(index_[i]); }
  QByteArray utf8(int i) const { return statement_.columnUtf8(index_[i]); }
  qint64 integer(int i) const { return statement_.columnInt(index_[i]); }
  bool isNull(int i) const { return statement_.isNull(index_[i]); }

 private:
  sqlite3* db_;
  LogStoreSql::Statement statement_;
  std::vector<int> index_;
  bool valid_ = false;
  bool failed_ = false;
  QString error_;
};

}  // namespace LogDbGateway
