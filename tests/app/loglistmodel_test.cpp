// The log list's rows on their own: sorting as the case-insensitive compare orders, and refills
// that write into reused storage while other rows are still shown.

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "app/loglistmodel.h"

namespace {

// One row: the key in column 0, `call` in column 5 and `comment` in column 20.
void addRow(LogListModel& model, int key, QStringView call, QStringView comment = {}) {
  LogListModel::RowWriter row(model);
  row.cell(QString::number(key));
  for (int c = 1; c < 5; ++c) row.cell({});
  row.cell(call);
  for (int c = 6; c < 20; ++c) row.cell({});
  row.cell(comment);
  row.finish();
}

std::vector<int> keys(const LogListModel& model) {
  std::vector<int> out;
  for (int r = 0; r < model.rowCount(); ++r) out.push_back(model.cellView(r, 0).toInt());
  return out;
}

}  // namespace

TEST(LogListModel, SortOrdersAsTheCaseInsensitiveCompareAndKeepsTiesInTheirOrder) {
  // Letters whose lower case and case folding differ (final sigma), pairs outside the basic
  // plane that fold onto each other, accents, titlecase digraphs and plain ties.
  const QStringList calls = {
      "b",  "B",  "a",  "Ä",  "ä",  "á",  "z",  "ß",  "SS", "ss", "𐐀", "𐐨", "Σ",  "σ",
      "ς",  "",   "ab", "aB", "Ab", "a",  "ǅ",  "ǆ",  "Ǆ",  "K1A", "k1a", "K1A/P", "𐐨b", "𐐀a"};
  for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
    SCOPED_TRACE(order == Qt::AscendingOrder ? "ascending" : "descending");
    LogListModel model;
    for (int i = 0; i < calls.size(); ++i) addRow(model, i, calls[i]);
    std::vector<int> expected(static_cast<size_t>(calls.size()));
    std::iota(expected.begin(), expected.end(), 0);
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
      const int c = QString::compare(calls[a], calls[b], Qt::CaseInsensitive);
      return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    model.sort(5, order);
    EXPECT_EQ(keys(model), expected);
  }
}

TEST(LogListModel, RefillsIntoReusedStorageKeepEveryCellAndABrokenOffRefillPutsTheRowsBack) {
  LogListModel model;
  // Rows of about 300 characters: a refill of 5,000 spans several blocks of storage.
  auto comment = [](QChar mark, int i) { return QString(300, mark) + QString::number(i); };
  auto refill = [&](QChar mark, int rows) {
    model.beginBulk();
    model.clear();
    for (int i = 0; i < rows; ++i) addRow(model, i, QStringLiteral("K%1").arg(i), comment(mark, i));
  };
  auto expectRows = [&](QChar mark, int rows) {
    ASSERT_EQ(model.rowCount(), rows);
    for (int i = 0; i < rows; ++i) {
      ASSERT_EQ(model.cellView(i, 5), QStringLiteral("K%1").arg(i)) << i;
      ASSERT_EQ(model.cellView(i, 20), comment(mark, i)) << i;
    }
  };
  for (QChar mark : {u'a', u'b', u'c'}) {  // the third refill writes where the first one was
    refill(mark, 5000);
    model.endBulk();
    expectRows(mark, 5000);
  }
  refill(u'd', 2500);
  model.abortBulk();
  expectRows(u'c', 5000);
  refill(u'e', 4000);
  model.endBulk();
  expectRows(u'e', 4000);
  model.clear();
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_TRUE(model.cellView(0, 5).isEmpty());
}

TEST(LogListModel, ARowWhoseFirstCellCrossesTheEndOfABlockKeepsEveryCell) {
  // A cell longer than any block of storage gets a block of the row's own size, which it fills
  // to the end or leaves fewer characters free than a row's header needs (a UTF-8 cell is given
  // room for its bytes; accented letters take fewer characters). The next row's first cell then
  // crosses that block's end, while nothing of that row is written yet.
  const QString huge(300000, u'h');
  const QString accented = QString(30, u'é') + huge;
  struct Case {
    const char* name;
    int column;  // of the long cell
    bool utf8;   // the long row's cells are written as UTF-8
    QString text;
  };
  const Case cases[] = {
      {"a first cell filling its block to the end", 0, false, huge},
      {"a UTF-8 first cell leaving one character", 0, true, huge},
      {"a UTF-8 first cell leaving less than a header", 0, true, accented},
      {"a last cell whose row moves with it", 20, true, accented},
  };
  auto row = [](const QString& key, int column, const QString& text) {
    QStringList cells(LogListModel::kColumns);
    cells[0] = key;
    cells[5] = QStringLiteral("K") + key;
    cells[column] = text;
    return cells;
  };
  auto write = [](LogListModel& model, const QStringList& cells, bool utf8) {
    LogListModel::RowWriter writer(model);
    for (const QString& c : cells) utf8 ? writer.cellUtf8(c.toUtf8()) : writer.cell(c);
    writer.finish();
  };
  for (const Case& c : cases) {
    for (bool nextUtf8 : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (nextUtf8 ? ", next row UTF-8" : ""));
      LogListModel model;
      const QList<QStringList> rows = {row("1", 20, "before"), row("2", c.column, c.text),
                                       row("3", 6, "Ōta"), row("4", 20, "after")};
      write(model, rows[0], false);
      write(model, rows[1], c.utf8);
      write(model, rows[2], nextUtf8);
      write(model, rows[3], nextUtf8);
      ASSERT_EQ(model.rowCount(), rows.size());
      for (int r = 0; r < rows.size(); ++r)
        for (int col = 0; col < LogListModel::kColumns; ++col)
          ASSERT_EQ(model.cellView(r, col), rows[r][col]) << "row " << r << " column " << col;
    }
  }
}

TEST(LogListModel, AnAppendedRowTakesThePlaceASortAgainGivesIt) {
  // Calls from a small alphabet, so that texts equal but for letter case are common.
  std::srand(12);
  const QStringList calls = {"W1AW", "w1aw", "K2BB", "n1mm", "N1MM", "AA1A", "", "ve3xy", "Ä", "ä"};
  for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
    LogListModel placed, sorted;
    for (int i = 0; i < 200; ++i) {
      const QString call = calls[std::rand() % calls.size()];
      addRow(placed, i, call);
      addRow(sorted, i, call);
      if (i == 0) continue;
      placed.placeLastRowSorted(5, order);
      sorted.sort(5, order);
      ASSERT_EQ(keys(placed), keys(sorted)) << "row " << i << " order " << order;
    }
  }
}

TEST(LogListModel, PlacingMovesOneRowAndTellsTheViewsSo) {
  LogListModel m;
  const QStringList calls = {"AA1A", "K2BB", "W1AW"};
  for (int i = 0; i < calls.size(); ++i) addRow(m, i, calls[i]);
  addRow(m, 3, u"k2bb");
  int moved = 0, reset = 0;
  QObject::connect(&m, &QAbstractItemModel::rowsMoved, [&] { ++moved; });
  QObject::connect(&m, &QAbstractItemModel::modelReset, [&] { ++reset; });
  EXPECT_EQ(m.placeLastRowSorted(5, Qt::AscendingOrder), 2);  // after the equal "K2BB"
  EXPECT_EQ(keys(m), (std::vector<int>{0, 1, 3, 2}));
  EXPECT_EQ(m.cellView(2, 5), u"k2bb");
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(reset, 0);
  // A row that already belongs at the end stays; a column outside the list changes nothing.
  addRow(m, 4, u"ZZ9Z");
  EXPECT_EQ(m.placeLastRowSorted(5, Qt::AscendingOrder), 4);
  addRow(m, 5, u"A");
  EXPECT_EQ(m.placeLastRowSorted(21, Qt::AscendingOrder), 5);
  EXPECT_EQ(moved, 1);
}
