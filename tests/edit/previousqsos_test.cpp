// The edit window's "Previous QSOs:" list: the entry window's list of earlier contacts in exact
// mode (the same search call, columns, duplicates, selection and messages), leaving out the
// contact on show.

#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QSqlQuery>

#include "edit_fixture.h"
#include "support/fake_desktop.h"

using namespace Globals;
using EditTesting::settle;

namespace {

// Columns 1 to 6 of every row (the key column is hidden), joined by "|".
QStringList rowTexts(const PreviousQsosList* list) {
  const QAbstractItemModel* m = list->model();
  QStringList out;
  for (int r = 0; r < m->rowCount(); ++r) {
    QStringList cells;
    for (int c = m->columnCount() == 1 ? 0 : 1; c < m->columnCount(); ++c)
      cells << m->index(r, c).data().toString();
    out << cells.join(u'|');
  }
  return out;
}

QList<int> listSelection(const PreviousQsosList* list) {
  QList<int> rows;
  for (const QModelIndex& i : list->selectionModel()->selectedRows()) rows << i.row();
  std::sort(rows.begin(), rows.end());
  return rows;
}

bool isBold(const PreviousQsosList* list, int row, int column) {
  return list->model()->index(row, column).data(Qt::FontRole).value<QFont>().bold();
}

}  // namespace

TEST_F(EditTest, ThePortableCallListsItsStationsContactsAsTheEntryWindowDoes) {
  // W9XYZ/P on 40M, with W9XYZ (20M), W9XYZ/M (40M), W9XYZA (40M) and K4/W9XYZ (40M) logged.
  LogEdit* e = openByDoubleClick(2);
  ASSERT_TRUE(e);
  PreviousQsosList* list = e->LogEdit_ListBox;
  const QAbstractItemModel* m = list->model();
  ASSERT_EQ(m->columnCount(), 7);
  QStringList headings;
  for (int c = 0; c < 7; ++c) headings << m->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(headings, (QStringList{"", "Dupe", "Date", "Time", "Call", "ZORVA", "Band"}));
  QHeaderView* header = list->horizontalHeader();
  EXPECT_FALSE(header->isHidden());
  // The key column is hidden; the others have the entry window's widths and may be resized.
  EXPECT_TRUE(list->isColumnHidden(0));
  EXPECT_EQ(m->index(0, 0).data().toString(), "4");
  const int widths[] = {70, 90, 90, 90, 90};
  for (int c = 1; c <= 5; ++c) {
    EXPECT_EQ(header->sectionSize(c), widths[c - 1]) << c;
    EXPECT_EQ(header->sectionResizeMode(c), QHeaderView::Interactive) << c;
  }
  EXPECT_TRUE(header->stretchLastSection());
  // Newest first, the date in the short form; the duplicate bold and selected.
  EXPECT_EQ(rowTexts(list), (QStringList{"DUPE|1/15/2024|09:00:00Z|W9XYZ/M||40M",
                                         "|1/1/2024|09:00:00Z|W9XYZ||20M"}));
  for (int c = 1; c < 7; ++c) {
    EXPECT_TRUE(isBold(list, 0, c));
    EXPECT_FALSE(isBold(list, 1, c));
    EXPECT_EQ(m->index(0, c).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
  }
  EXPECT_EQ(listSelection(list), QList<int>{0});
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);

  // The selected row is drawn light red.
  list->resize(525, 200);
  settle();
  const QImage shot = list->viewport()->grab().toImage();
  // A point of the row clear of text: the left end of its "Date" cell.
  auto blank = [&](int row) {
    const QRect cell = list->visualRect(m->index(row, 2));
    return QPoint(cell.left() + 3, cell.center().y());
  };
  EXPECT_EQ(QColor(shot.pixel(blank(0))), QColor(0xFF, 0x9F, 0x9F));
  EXPECT_NE(QColor(shot.pixel(blank(1))), QColor(0xFF, 0x9F, 0x9F));

  // A double-click opens nothing: the edit window is the one open.
  const QPoint at = list->visualRect(m->index(1, 4)).center();
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  settle();
  EXPECT_EQ(LogEdit::instance(), e);
  EXPECT_EQ(G_Edit_Row_DB_Key, 2);
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());

  // The band as typed, in any letter case, decides the marks at the next rebuild; the search
  // call is the call's longest "/" piece.
  e->ListMatchingLogEntries("w9xyz/qrp", "20m");
  EXPECT_EQ(rowTexts(list), (QStringList{"|1/15/2024|09:00:00Z|W9XYZ/M||40M",
                                         "DUPE|1/1/2024|09:00:00Z|W9XYZ||20M"}));
  EXPECT_EQ(listSelection(list), QList<int>{1});
}

TEST_F(EditTest, ACallWithAPrefixListsTheContactsOfItsLongestPiece) {
  LogEdit* e = openByDoubleClick(6);  // K4/W9XYZ on 40M
  ASSERT_TRUE(e);
  EXPECT_EQ(rowTexts(e->LogEdit_ListBox),
            (QStringList{"DUPE|2/10/2024|10:00:00Z|W9XYZ/P||40M",
                         "DUPE|1/15/2024|09:00:00Z|W9XYZ/M||40M",
                         "|1/1/2024|09:00:00Z|W9XYZ||20M"}));
}

TEST_F(EditTest, WithNothingToListTheListSaysSoInOneCell) {
  LogEdit* e = openByDoubleClick(7);  // VE3XY, alone in the log
  ASSERT_TRUE(e);
  PreviousQsosList* list = e->LogEdit_ListBox;
  EXPECT_EQ(rowTexts(list), QStringList{"No Additional Log entries for VE3XY"});
  EXPECT_TRUE(list->horizontalHeader()->isHidden());
  EXPECT_EQ(list->model()->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
            Qt::AlignCenter);

  // A call the log does not hold, typed and left: the list is rebuilt for it.
  typeAndReturn(e->LogEdit_TextField_Call, "w9xyz");
  EXPECT_EQ(list->model()->columnCount(), 7);
  EXPECT_EQ(list->model()->rowCount(), 3);  // W9XYZ/P, W9XYZ/M and W9XYZ; not W9XYZA or K4/W9XYZ
  typeAndReturn(e->LogEdit_TextField_Call, "zz9zz/p");
  EXPECT_EQ(list->model()->columnCount(), 1);
  EXPECT_TRUE(list->horizontalHeader()->isHidden());
  EXPECT_EQ(rowTexts(list), QStringList{"No Log entries for ZZ9ZZ"});
  // Calls that only begin with the search call are no earlier contacts of it.
  typeAndReturn(e->LogEdit_TextField_Call, "W9XY");
  EXPECT_EQ(rowTexts(list), QStringList{"No Log entries for W9XY"});

  // A call made only of "/" or an empty call empties the list.
  for (const char* call : {"/", ""}) {
    typeAndReturn(e->LogEdit_TextField_Call, "zz9zz");
    typeAndReturn(e->LogEdit_TextField_Call, call);
    EXPECT_EQ(list->model()->rowCount(), 0) << call;
    EXPECT_TRUE(list->horizontalHeader()->isHidden()) << call;
  }
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
}

TEST_F(EditTest, TheListShowsTheStoredTextsAsTheEntryWindowShowsThem) {
  // Calls with the wildcards of the search in them, a look-alike that only begins the same, a
  // four-character time and a member number in small letters.
  ASSERT_TRUE(QSqlQuery(G_Log_DB.db())
                  .exec("INSERT INTO Log_DB ( Log_DB_Key, Log_CALL, Log_QSO_DATE, Log_TIME_ON, "
                        "Log_BAND, Log_ZORVA ) VALUES ( 20, 'k1_b', '20240301', '1200', '20m', '' ), "
                        "( 21, 'K1XB', '20240302', '120000', '20M', '' ), "
                        "( 22, 'K1_B/M', '20240303', '120000', '40M', 'ab12' )"));
  G_Edit_Row_DB_Key = 21;
  AppShell::windowHooks().showLogEdit();
  LogEdit* e = LogEdit::instance();
  ASSERT_TRUE(e);
  activate(e);
  PreviousQsosList* list = e->LogEdit_ListBox;
  // The edited contact is left out; the message keeps the search call as it was typed.
  EXPECT_EQ(rowTexts(list), QStringList{"No Additional Log entries for K1XB"});
  e->ListMatchingLogEntries("k1xb", "20M");
  EXPECT_EQ(rowTexts(list), QStringList{"No Additional Log entries for k1xb"});

  typeAndReturn(e->LogEdit_TextField_Call, "K1_B/P");
  // Newest first; calls and bands upper-cased, the member number as stored.
  EXPECT_EQ(rowTexts(list), (QStringList{"|3/3/2024|12:00:00Z|K1_B/M|ab12|40M",
                                         "DUPE|3/1/2024|12:00:Z|K1_B||20M"}));
}

TEST_F(EditTest, ALogThatCannotBeReadEmptiesTheListAndIsReported) {
  LogEdit* e = openByDoubleClick(2);
  ASSERT_TRUE(e);
  ASSERT_EQ(e->LogEdit_ListBox->model()->rowCount(), 2);
  ASSERT_TRUE(QSqlQuery(G_Log_DB.db()).exec("ALTER TABLE Log_DB RENAME TO Elsewhere"));
  typeAndReturn(e->LogEdit_TextField_Call, "W9XYZ");
  EXPECT_EQ(e->LogEdit_ListBox->model()->rowCount(), 0);
  ASSERT_EQ(Testing::desktop().messages().size(), 1);
  EXPECT_TRUE(Testing::desktop().lastMessage().startsWith("LogEdit.ListMatchingLogEntries: "));
  EXPECT_TRUE(Testing::desktop().lastMessage().contains("Log_DB"));
  ASSERT_TRUE(QSqlQuery(G_Log_DB.db()).exec("ALTER TABLE Elsewhere RENAME TO Log_DB"));
}
