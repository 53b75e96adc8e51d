// The program options window's column boxes acting on the main log list.

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

#include "options_fixture.h"

using namespace OptionsTesting;

namespace {

// A click on the box's check mark.
void clickBox(QCheckBox* box) {
  QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

}  // namespace

TEST_F(OptionsTest, AColumnHiddenAndShownAgainComesBackAtItsOpeningWidth) {
  main->setListColumnWidth(6, 95);
  ProgramOptions* w = openOptions();
  ASSERT_TRUE(w);
  LogListColumnCheckBox* name = w->ProgramOptions_Checkbox_LogListColumn(6);
  EXPECT_TRUE(name->isChecked());

  clickBox(name);
  EXPECT_EQ(main->listColumnWidth(6), 0);
  EXPECT_TRUE(main->Main_ListBox_LogBook->horizontalHeader()->isSectionHidden(6));
  EXPECT_FALSE(main->listColumnResizable(6));
  clickBox(name);
  EXPECT_EQ(main->listColumnWidth(6), 95);
  EXPECT_EQ(main->Main_ListBox_LogBook->columnWidth(6), 95);
  EXPECT_TRUE(main->listColumnResizable(6));

  // Widened by the user in the main window meanwhile: still the opening width.
  main->Main_ListBox_LogBook->horizontalHeader()->resizeSection(6, 140);
  ASSERT_EQ(main->listColumnWidth(6), 140);
  clickBox(name);
  clickBox(name);
  EXPECT_EQ(main->listColumnWidth(6), 95);
}

TEST_F(OptionsTest, AColumnHiddenAtOpeningComesBackAtTheTablesDefaultWidth) {
  for (int c : {16, 20}) {
    main->setListColumnWidth(c, 0);
    main->setListColumnResizable(c, false);
  }
  const int widths[] = {main->listColumnWidth(4), main->listColumnWidth(16),
                        main->listColumnWidth(20)};
  ProgramOptions* w = openOptions();
  ASSERT_TRUE(w);
  // Opening reads the list and changes nothing on it.
  EXPECT_EQ(main->listColumnWidth(4), widths[0]);
  EXPECT_EQ(main->listColumnWidth(16), widths[1]);
  EXPECT_EQ(main->listColumnWidth(20), widths[2]);
  EXPECT_EQ(w->ColumnWidth[16], 0);
  EXPECT_EQ(w->ColumnWidth[4], widths[0]);

  struct Case {
    int column;
    int width;
  };
  // The grid-square column comes back at the table's 60, not the list's first set-up 50.
  for (const Case c : {Case{20, 200}, Case{16, 60}}) {
    SCOPED_TRACE(c.column);
    LogListColumnCheckBox* box = w->ProgramOptions_Checkbox_LogListColumn(c.column);
    EXPECT_FALSE(box->isChecked());
    clickBox(box);
    EXPECT_EQ(main->listColumnWidth(c.column), c.width);
    EXPECT_TRUE(main->listColumnResizable(c.column));
  }
}

TEST_F(OptionsTest, ColumnsHiddenBeforeCancelReachTheSettingsFileAtExit) {
  ProgramOptions* w = openOptions();
  ASSERT_TRUE(w);
  clickBox(w->ProgramOptions_Checkbox_LogListColumn(20));
  const QByteArray before = iniText();
  QTest::mouseClick(w->ProgramOptions_PushButton_Cancel, Qt::LeftButton);
  settle();
  EXPECT_EQ(main->listColumnWidth(20), 0);  // "Cancel" leaves the columns as they are
  EXPECT_EQ(iniText(), before);
  endRun();
  EXPECT_TRUE(iniText().contains("; Comment:0\n")) << iniText().toStdString();
}
