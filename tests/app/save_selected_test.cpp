// "Save Selected As ..." on the real log list: the rows picked with the mouse, in the order the
// sorted list shows them.

#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include "commands_fixture.h"

using namespace CommandsTesting;

TEST_F(CommandsTest, SaveSelectedAsWritesThePickedRowsInListOrderAndClearsTheSelection) {
  QTableView* list = w->Main_ListBox_LogBook;
  // Sorted by call, the list no longer stands in time order (W1AW was worked first).
  list->horizontalHeader()->setSortIndicator(5, Qt::AscendingOrder);
  ASSERT_EQ(column(w, 5), QStringList({"K2BB", "W1AW"}));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, pointOfRow(1));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, pointOfRow(0));
  ASSERT_TRUE(w->logListRowSelected(0) && w->logListRowSelected(1));

  const QString out = folder + "/picked.adi";
  Testing::desktop().answerSaveFile(out);
  w->FileSaveSelectedAs_Action();

  const QByteArray file = readFile(out);
  EXPECT_TRUE(file.contains("Record Count: 2\n"));
  const qsizetype first = file.indexOf("<CALL:4>K2BB"), second = file.indexOf("<CALL:4>W1AW");
  EXPECT_TRUE(first > 0 && second > first) << file.toStdString();
  EXPECT_EQ(Testing::desktop().messages(), QStringList{"File Save Complete."});
  EXPECT_FALSE(list->selectionModel()->hasSelection());
}
