#include "logstore_fixture.h"

#include <QDir>
#include <QSqlError>

#include "logstore/logannouncer.h"
#include "logstore/logdb.h"

namespace LogStoreTest {

// Rows are built afresh, so a refill drops any selection.
void FakeLogWindow::refillLogList() {
  ++refills;
  rows.clear();
  QSqlQuery q(Globals::G_Log_DB.db());
  q.exec(QStringLiteral("SELECT Log_DB_Key, Log_CALL FROM Log_DB ORDER BY Log_QSO_DATE, Log_TIME_ON"));
  while (q.next()) {
    Row r;
    r.cells = QStringList(21, QString());
    r.cells[0] = q.value(0).toString();
    r.cells[1] = q.value(1).toString();
    rows << r;
  }
}

void LogStoreTestBase::SetUp() {
  data = Testing::makeDataFolder();
  Globals::LoadGlobals();  // the built-in tables (SPC code lists), as at start-up
  Globals::RegisterLogWindow(&window);
  Globals::RegisterEntrySaveLogButton(&entry);
  LogAnnouncer& log = LogAnnouncer::instance();
  const auto refill = [this] { window.refillLogList(); };
  // With follower as context object, its destruction disconnects these; declared after window, it
  // dies first, so no refill reaches a destroyed window.
  QObject::connect(&log, &LogAnnouncer::contactsAdded, &follower, refill);
  QObject::connect(&log, &LogAnnouncer::contactsChanged, &follower, refill);
  QObject::connect(&log, &LogAnnouncer::logReplaced, &follower, refill);
}

void LogStoreTestBase::TearDown() {
  // Unregistered here because the globals would otherwise outlive the fixture's members they point
  // to.
  Globals::RegisterLogWindow(nullptr);
  Globals::RegisterEntrySaveLogButton(nullptr);
}

void LogStoreTestBase::openLog() {
  ASSERT_TRUE(Globals::InitializeLogDatabase()) << Testing::desktop().lastMessage().toStdString();
}

QString LogStoreTestBase::writeFile(const QString& name, const QByteArray& text) {
  QDir(data).mkpath(QStringLiteral("in"));
  const QString path = data + QStringLiteral("/in/") + name;
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text);
  // The file is closed, and so flushed, on return, before the caller can use the path.
  return path;
}

QByteArray LogStoreTestBase::adif(const QByteArray& records) {
  return QByteArray("Test log\n<PROGRAMID:4>test\n<EOH>\n") + records;
}

QList<StoredRow> LogStoreTestBase::storedRows() const {
  QList<StoredRow> out;
  QSqlQuery q(Globals::G_Log_DB.db());
  EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM Log_DB ORDER BY Log_DB_Key"))) << q.lastError().text().toStdString();
  while (q.next()) {
    StoredRow r;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
      if (!q.value(i).isNull()) r[rec.fieldName(i)] = q.value(i).toString();
    out << r;
  }
  return out;
}

qint64 LogStoreTestBase::rowCount() const {
  QSqlQuery q(Globals::G_Log_DB.db());
  q.exec(QStringLiteral("SELECT COUNT(*) FROM Log_DB"));
  // -1 marks a failed query, as distinct from 0 for an empty table.
  return q.next() ? q.value(0).toLongLong() : -1;
}

void LogStoreTestBase::insertRow(const StoredRow& row) {
  QStringList names, marks;
  for (const auto& [name, value] : row) {
    names << name;
    marks << QStringLiteral("?");
  }
  QSqlQuery q(Globals::G_Log_DB.db());
  ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO Log_DB (%1) VALUES (%2)")
                            .arg(names.join(u','), marks.join(u','))));
  // The map iterates in the same sorted order as above, so values match their placeholders:
  // Log_CALL and Log_DB_Key give (Log_CALL,Log_DB_Key) VALUES (?,?). An empty row fails at
  // prepare.
  for (const auto& [name, value] : row) q.addBindValue(value);
  ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
}

QByteArray LogStoreTestBase::readAll(const QString& path) {
  QFile f(path);
  // An unreadable file gives the same empty result as an empty one.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

}  // namespace LogStoreTest
