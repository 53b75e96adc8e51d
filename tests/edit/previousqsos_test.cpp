// The "Previous QSOs:" list: the other contacts with the same call stem, newest first, those on
// the edited contact's band marked as duplicates.

#include <QHeaderView>
#include <QTableWidget>

#include "edit/previousqsos.h"
#include "edit_fixture.h"

using namespace Globals;
using EditTesting::settle;

namespace {

QStringList rowTexts(QTableWidget* list) {
  QStringList out;
  for (int r = 0; r < list->rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < list->columnCount(); ++c)
      cells << (list->item(r, c) ? list->item(r, c)->text() : QString());
    out << cells.join(u'|');
  }
  return out;
}

}  // namespace

TEST_F(EditTest, ThePortableCallListsItsStationsContactsAndMarksTheSameBand) {
  // W9XYZ/P on 40M, with W9XYZ (20M), W9XYZ/M (40M), W9XYZA (40M) and K4/W9XYZ (40M) logged.
  LogEdit* e = openByDoubleClick(2);
  ASSERT_TRUE(e);
  QTableWidget* list = e->LogEdit_ListBox;
  ASSERT_EQ(list->columnCount(), 6);
  EXPECT_FALSE(list->horizontalHeader()->isHidden());
  QStringList headings;
  for (int c = 0; c < 6; ++c) headings << list->horizontalHeaderItem(c)->text();
  EXPECT_EQ(headings, (QStringList{"Dupe", "Date", "Time", "Call", "ZORVA", "Band"}));
  EXPECT_EQ(list->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
  EXPECT_EQ(rowTexts(list), (QStringList{"DUPE|20240115|09:00:00Z|W9XYZ/M||40M",
                                         "|20240101|09:00:00Z|W9XYZ||20M"}));
  for (int c = 0; c < 6; ++c) {
    EXPECT_TRUE(list->item(0, c)->font().bold());
    EXPECT_FALSE(list->item(1, c)->font().bold());
    EXPECT_EQ(list->item(0, c)->textAlignment(), Qt::AlignCenter);
  }

  // The band as typed, in any letter case, decides the marks at the next rebuild.
  e->ListMatchingLogEntries("w9xyz/qrp", "20m");
  EXPECT_EQ(rowTexts(list), (QStringList{"|20240115|09:00:00Z|W9XYZ/M||40M",
                                         "DUPE|20240101|09:00:00Z|W9XYZ||20M"}));
}

TEST_F(EditTest, WithNothingToListTheListSaysSoInOneCell) {
  LogEdit* e = openByDoubleClick(7);  // VE3XY, alone in the log
  ASSERT_TRUE(e);
  QTableWidget* list = e->LogEdit_ListBox;
  EXPECT_EQ(rowTexts(list), QStringList{"No Additional Log entries for VE3XY"});

  // A call the log does not hold, typed and left: the list is rebuilt for it.
  typeAndReturn(e->LogEdit_TextField_Call, "w9xyz");
  EXPECT_EQ(list->columnCount(), 6);
  EXPECT_EQ(list->rowCount(), 3);  // W9XYZ/P, W9XYZ/M and W9XYZ; not W9XYZA or K4/W9XYZ
  typeAndReturn(e->LogEdit_TextField_Call, "zz9zz/p");
  EXPECT_EQ(list->columnCount(), 1);
  EXPECT_TRUE(list->horizontalHeader()->isHidden());
  EXPECT_EQ(rowTexts(list), QStringList{"No Log entries for ZZ9ZZ"});

  // A call that begins with "/" (no stem) leaves the list as it was; so does an empty call.
  typeAndReturn(e->LogEdit_TextField_Call, "/P");
  EXPECT_EQ(rowTexts(list), QStringList{"No Log entries for ZZ9ZZ"});
  typeAndReturn(e->LogEdit_TextField_Call, "");
  EXPECT_EQ(rowTexts(list), QStringList{"No Log entries for ZZ9ZZ"});
}

TEST_F(EditTest, OnlyCallsWithTheSameStemAreListedWhateverTheirLetters) {
  // Calls with the wildcards of the search in them, and a look-alike that only begins the same.
  ASSERT_TRUE(QSqlQuery(G_Log_DB.db())
                  .exec("INSERT INTO Log_DB ( Log_DB_Key, Log_CALL, Log_QSO_DATE, Log_TIME_ON, "
                        "Log_BAND ) VALUES ( 20, 'k1_b', '20240301', '1200', '20m' ), "
                        "( 21, 'K1XB', '20240302', '120000', '20M' ), "
                        "( 22, 'K1_B/M', '20240303', '120000', '40M' )"));
  const Edit::PreviousQsos found = Edit::findPreviousQsos("K1_B/P", "20M", 99);
  ASSERT_EQ(found.shape, Edit::PreviousQsos::Shape::Contacts);
  ASSERT_EQ(found.rows.size(), 2);
  // Newest first; stored texts upper-cased; a four-character time has no seconds.
  EXPECT_EQ(found.rows[0].cells[3], "K1_B/M");
  EXPECT_FALSE(found.rows[0].dupe);
  EXPECT_EQ(found.rows[1].cells[3], "K1_B");
  EXPECT_EQ(found.rows[1].cells[2], "12:00:Z");
  EXPECT_EQ(found.rows[1].cells[5], "20M");
  EXPECT_TRUE(found.rows[1].dupe);
  // The edited contact is left out; the message keeps the stem as it was passed.
  const Edit::PreviousQsos alone = Edit::findPreviousQsos("k1xb", "20M", 21);
  EXPECT_EQ(alone.shape, Edit::PreviousQsos::Shape::Message);
  EXPECT_EQ(alone.message, "No Additional Log entries for k1xb");
}
