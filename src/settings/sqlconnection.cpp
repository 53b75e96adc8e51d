/*
 * Reaches the connection through Qt's registry by name, never opening it as a side effect.
 */
#include "settings/sqlconnection.h"

namespace Globals {

QSqlDatabase SqlConnection::db() const {
  if (name_.isEmpty()) return {};
  return QSqlDatabase::database(name_, false);
}

void SqlConnection::attach(const QString& connectionName) {
  if (connectionName == name_) return;
  close();
  name_ = connectionName;
}

void SqlConnection::close() {
  if (name_.isEmpty()) return;
  {
    // The block destroys this handle before removeDatabase, which needs the connection out of use.
    QSqlDatabase d = QSqlDatabase::database(name_, false);
    if (d.isOpen()) d.close();
  }
  QSqlDatabase::removeDatabase(name_);
  name_.clear();
}

}  // namespace Globals
