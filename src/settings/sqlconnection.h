#pragma once
#include <QSqlDatabase>
#include <QString>

namespace Globals {

// A reference to an open SQLite connection, or none. Holds only the Qt connection name, so no
// QSqlDatabase handle outlives the connection when it is closed.
class SqlConnection {
 public:
  // True while a connection is held ("a log is open" for G_Log_DB).
  bool isSet() const { return !name_.isEmpty(); }
  explicit operator bool() const { return isSet(); }
  const QString& connectionName() const { return name_; }
  // The connection's database handle; an invalid handle when none is held.
  QSqlDatabase db() const;
  // Takes over an already added and opened Qt connection.
  void attach(const QString& connectionName);
  // Closes the connection and removes it from Qt; afterwards none is held.
  void close();

 private:
  QString name_;
};

}  // namespace Globals
