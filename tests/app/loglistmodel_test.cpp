// The log list's rows: a row appended to a sorted list goes where sorting again would put it.

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QSignalSpy>

#include "app/loglistmodel.h"

namespace {

LogListModel::Cells row(const QString& key, const QString& call) {
  LogListModel::Cells c;
  c[0] = key;
  c[5] = call;
  return c;
}

QStringList column(const LogListModel& m, int c) {
  QStringList out;
  for (int r = 0; r < m.rowCount(); ++r) out << m.cell(r, c);
  return out;
}

}  // namespace

TEST(LogListModel, AnAppendedRowTakesThePlaceAStableSortGivesIt) {
  // Random calls from a small alphabet, so that equal texts (letter case ignored) are common.
  QRandomGenerator random(12);
  const QStringList calls = {"W1AW", "w1aw", "K2BB", "n1mm", "N1MM", "AA1A", "", "ve3xy"};
  for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
    LogListModel placed, sorted;
    for (int i = 0; i < 200; ++i) {
      const LogListModel::Cells c = row(QString::number(i), calls[random.bounded(calls.size())]);
      placed.appendRow(c);
      sorted.appendRow(c);
      if (i == 0) continue;
      placed.placeLastRowSorted(5, order);
      sorted.sort(5, order);
      ASSERT_EQ(column(placed, 0), column(sorted, 0)) << "row " << i << " order " << order;
    }
  }
}

TEST(LogListModel, PlacingMovesOneRowAndTellsTheViews) {
  LogListModel m;
  for (const char* call : {"AA1A", "K2BB", "W1AW"}) m.appendRow(row(call, call));
  m.appendRow(row("new", "k2bb"));
  QSignalSpy moved(&m, &QAbstractItemModel::rowsMoved);
  QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
  EXPECT_EQ(m.placeLastRowSorted(5, Qt::AscendingOrder), 2);  // after the equal "K2BB"
  EXPECT_EQ(column(m, 0), QStringList({"AA1A", "K2BB", "new", "W1AW"}));
  EXPECT_EQ(moved.count(), 1);
  EXPECT_EQ(reset.count(), 0);
  // A row that already belongs at the end stays; a column outside the list changes nothing.
  m.appendRow(row("last", "ZZ9Z"));
  EXPECT_EQ(m.placeLastRowSorted(5, Qt::AscendingOrder), 4);
  m.appendRow(row("odd", "A"));
  EXPECT_EQ(m.placeLastRowSorted(21, Qt::AscendingOrder), 5);
  EXPECT_EQ(moved.count(), 1);
}
