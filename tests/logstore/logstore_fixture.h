#pragma once
// Shared set-up for the log store tests: a data folder, fake main and entry windows, and helpers
// to write ADIF files and read Log_DB.

#include <QFile>
#include <QList>
#include <QObject>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <optional>

#include "logstore/logwindow.h"
#include "settings/globals.h"
#include "support/fake_desktop.h"

// Readable QString values in test failures.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace LogStoreTest {

// The main window's log list and buttons as the log store uses them. Like the real list it
// follows the log store's announcements: every addition, change and new log refills it, reading
// Log_DB the way the real list does (by date and start time) and keeping the key in column 0.
class FakeLogWindow : public Globals::LogWindow {
 public:
  struct Row {
    QStringList cells;
    bool selected = false;
  };
  QList<Row> rows;
  int refills = 0;
  int clears = 0;
  std::optional<bool> startLogging;
  std::optional<bool> saveLog;

  void refillLogList();
  void clearLogList() override {
    ++clears;
    rows.clear();
  }
  qint64 logListRowCount() const override { return rows.size(); }
  QString logListCell(qint64 row, int column) const override {
    if (row < 0 || row >= rows.size() || column < 0 || column >= rows[row].cells.size()) return {};
    return rows[row].cells[column];
  }
  bool logListRowSelected(qint64 row) const override {
    return row >= 0 && row < rows.size() && rows[row].selected;
  }
  void setLogListRowSelected(qint64 row, bool selected) override {
    if (row >= 0 && row < rows.size()) rows[row].selected = selected;
  }
  void setStartLoggingEnabled(bool enabled) override { startLogging = enabled; }
  void setSaveLogEnabled(bool enabled) override { saveLog = enabled; }

  void select(std::initializer_list<int> rowNumbers) {
    for (int r : rowNumbers) rows[r].selected = true;
  }
  int selectedCount() const {
    int n = 0;
    for (const Row& r : rows) n += r.selected;
    return n;
  }
};

class FakeEntryButton : public Globals::EntrySaveLogButton {
 public:
  std::optional<bool> saveLog;
  void setSaveLogEnabled(bool enabled) override { saveLog = enabled; }
};

// One stored row: column name -> value; a missing name is NULL.
using StoredRow = std::map<QString, QString>;

class LogStoreTestBase : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates a working database and checks it worked.
  void openLog();
  // Writes `text` (UTF-8) into the data folder's sub-folder "in" and returns its path.
  QString writeFile(const QString& name, const QByteArray& text);
  // A whole ADIF file: a small header, then `records`.
  static QByteArray adif(const QByteArray& records);
  // Every row of Log_DB by key; NULL columns are left out of the map.
  QList<StoredRow> storedRows() const;
  qint64 rowCount() const;
  // Inserts a row with the given columns (the others NULL).
  void insertRow(const StoredRow& row);
  static QByteArray readAll(const QString& path);

  QString data;
  FakeLogWindow window;
  QObject follower;  // ends the window's following of the announcements with the test
  FakeEntryButton entry;
};

}  // namespace LogStoreTest
