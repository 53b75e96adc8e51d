// The text search window on a stand-in log list (and once on the real main window's list): the
// order of hits, messages and wrap-arounds of Find Next and Find Previous, what deselects the
// list, the refusals, and the search field's keys and clicks.

#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTest>

#include <vector>

#include "app/commands_fixture.h"
#include "logstore/logwindow.h"
#include "tools/toolsfindwindow.h"
#include "tools_fixture.h"

namespace {

// The main log list as the search sees it: rows of 21 cells, selected flags, the current row.
class FakeList : public Globals::LogWindow {
 public:
  std::vector<QStringList> rows;
  std::vector<bool> selected;
  qint64 current = -1;
  int oneStepClears = 0;
  int cellReads = 0;

  void setRows(int n) {
    rows.assign(n, QStringList(21, QString()));
    selected.assign(n, false);
    for (int r = 0; r < n; ++r) {
      rows[r][5] = QStringLiteral("QQ%1XX").arg(r);
      rows[r][6] = QStringLiteral("Name %1").arg(r);
    }
  }
  std::vector<int> selectedRows() const {
    std::vector<int> out;
    for (size_t r = 0; r < selected.size(); ++r)
      if (selected[r]) out.push_back(int(r));
    return out;
  }

  void clearLogList() override {}
  qint64 logListRowCount() const override { return qint64(rows.size()); }
  QString logListCell(qint64 row, int column) const override {
    ++const_cast<FakeList*>(this)->cellReads;
    if (row < 0 || row >= qint64(rows.size())) {
      ADD_FAILURE() << "read of row " << row << " outside the list";
      return {};
    }
    return rows[row].value(column);
  }
  bool logListRowSelected(qint64 row) const override { return selected.at(row); }
  void setLogListRowSelected(qint64 row, bool on) override { selected.at(row) = on; }
  void clearLogListSelection() override {
    ++oneStepClears;
    selected.assign(selected.size(), false);
  }
  void setLogListCurrentRow(qint64 row) override { current = row; }
  void setStartLoggingEnabled(bool) override {}
  void setSaveLogEnabled(bool) override {}
};

class FindTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    list.setRows(10);
    Globals::RegisterLogWindow(&list);
  }
  void TearDown() override {
    if (ToolsFindWindow* w = ToolsFindWindow::ifOpen()) w->close();
    ToolsTest::TearDown();
    Globals::RegisterLogWindow(nullptr);
  }

  ToolsFindWindow* openWindow() {
    ToolsFindWindow::showWindow();
    return ToolsFindWindow::ifOpen();
  }

  // Presses the buttons named in `presses` ('N' Find Next, 'P' Find Previous) and returns what
  // each press did: the one selected row as a number, or the message shown.
  QStringList press(ToolsFindWindow* w, const QString& presses) {
    QStringList out;
    for (QChar p : presses) {
      Testing::desktop().clear();
      QTest::mouseClick(p == u'N' ? w->PB_FindNext : w->PB_FindPrevious, Qt::LeftButton);
      const QStringList messages = Testing::desktop().messages();
      if (!messages.isEmpty()) {
        out << messages.join(" + ");
        continue;
      }
      const std::vector<int> sel = list.selectedRows();
      if (sel.size() != 1) {
        out << QStringLiteral("%1 rows selected").arg(sel.size());
        continue;
      }
      out << QString::number(sel[0]);
      EXPECT_EQ(list.current, sel[0]) << "the hit is the current row";
    }
    return out;
  }

  FakeList list;
};

}  // namespace

TEST_F(FindTest, NextAndPreviousStepThroughTheHitsAndWrapAtEitherEnd) {
  struct Case {
    std::vector<int> hits;
    QString presses;
    QStringList outcomes;
  };
  const QList<Case> cases = {
      {{2, 7}, "NNNNN", {"2", "7", "Text Not Found", "At End of Log", "2"}},
      {{2, 7}, "NNPPPP", {"2", "7", "2", "Text Not Found", "At Beginning of Log", "7"}},
      // Before any search, Find Previous starts at the last row.
      {{2, 7}, "PPPP", {"7", "2", "Text Not Found", "At Beginning of Log"}},
      // A hit on the last row is followed by the end at once.
      {{2, 9}, "NNNN", {"2", "9", "At End of Log", "2"}},
      // After a hit on row 0 the way back finds row 0 again, and so at the far end.
      {{0, 5}, "NP", {"0", "0"}},
      {{5, 9}, "PN", {"9", "9"}},
      // A flag set going down does not jump the way up to the last row, nor back.
      {{2, 7}, "NNNNPPNNN", {"2", "7", "Text Not Found", "At End of Log", "7", "2", "7",
                             "Text Not Found", "At End of Log"}},
      {{}, "NNN", {"Text Not Found", "At End of Log", "Text Not Found"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.presses.toStdString());
    list.setRows(10);
    for (int r : c.hits) list.rows[r][5] = QStringLiteral("K2BB/%1").arg(r);
    ToolsFindWindow* w = openWindow();
    ASSERT_TRUE(w);
    QTest::keyClicks(w->TF_FindText, "k2bb");
    EXPECT_EQ(press(w, c.presses), c.outcomes);
    w->close();
    ToolsTesting::flushDeletes();
  }
}

TEST_F(FindTest, AnEmptyListReadsNoRow) {
  list.setRows(0);
  ToolsFindWindow* w = openWindow();
  QTest::keyClicks(w->TF_FindText, "x");
  EXPECT_EQ(press(w, "NNNPPP"),
            QStringList({"At End of Log", "Text Not Found", "At End of Log", "Text Not Found",
                         "At Beginning of Log", "Text Not Found"}));
  EXPECT_EQ(list.cellReads, 0);
}

TEST_F(FindTest, RowsRemovedSinceTheLastSearchAreNotRead) {
  // Each search starts on the last row at most; the fake list fails any read beyond it.
  auto rowsWithHitAt = [this](int n, int hit) {
    list.setRows(n);
    list.rows[hit][5] = "K2BB";
  };
  rowsWithHitAt(10, 8);
  ToolsFindWindow* w = openWindow();
  QTest::keyClicks(w->TF_FindText, "K2BB");
  EXPECT_EQ(press(w, "N"), QStringList({"8"}));
  rowsWithHitAt(5, 4);
  EXPECT_EQ(press(w, "N"), QStringList({"4"}));
  rowsWithHitAt(10, 8);
  EXPECT_EQ(press(w, "N"), QStringList({"8"}));
  rowsWithHitAt(5, 4);
  EXPECT_EQ(press(w, "P"), QStringList({"4"}));
}

TEST_F(FindTest, ARowMatchesOnAnyCheckedColumnIgnoringCaseButNotTrimmed) {
  list.rows[3][6] = "Hiram Percy";
  list.rows[4][20] = "worked on 40m";
  list.rows[5][12] = "1234";
  list.rows[6][5] = "W1AW";
  struct Case {
    QString text;
    std::vector<int> boxes;  // checked, all others unchecked
    QString outcome;
  };
  const QList<Case> cases = {
      {"hiram", {1}, "3"},
      {"hiram", {0, 3}, "Text Not Found"},
      {"40M", {7}, "4"},
      {"23", {3}, "5"},
      {"1aw", {0}, "6"},
      {"W1AW ", {0}, "Text Not Found"},  // a trailing blank is part of the text
      {"   ", {0}, "No Search Text Entered"},
      {"W1AW", {}, "No Search Fields Specified"},
  };
  ToolsFindWindow* w = openWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    QTest::mouseClick(w->PB_Clear_All, Qt::LeftButton);
    for (int b : c.boxes) w->CB_Array(b)->setChecked(true);
    w->TF_FindText->setText(c.text);
    EXPECT_EQ(press(w, "N"), QStringList({c.outcome}));
  }
  // A refusal changes nothing: the position stays where the last search left it.
  w->TF_FindText->setText("W1AW");
  QTest::mouseClick(w->PB_Select_All, Qt::LeftButton);
  EXPECT_EQ(press(w, "N"), QStringList({"6"}));
  QTest::mouseClick(w->PB_Clear_All, Qt::LeftButton);
  EXPECT_EQ(press(w, "N"), QStringList({"No Search Fields Specified"}));
  EXPECT_EQ(w->LastRow, 6);
  EXPECT_EQ(list.selectedRows(), std::vector<int>({6}));
}

TEST_F(FindTest, OpeningTypingAndClosingDeselectTheWholeListInOneStep) {
  list.selected.assign(10, true);
  ToolsFindWindow* w = openWindow();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), " Text Search");
  EXPECT_TRUE(list.selectedRows().empty());
  for (int i = 0; i < 8; ++i) EXPECT_EQ(w->CB_Array(i)->isChecked(), i == 0 || i == 3) << i;
  EXPECT_EQ(w->TF_FindText->text(), "");

  list.selected.assign(10, true);
  QTest::keyClicks(w->TF_FindText, "Q");
  EXPECT_TRUE(list.selectedRows().empty());
  EXPECT_EQ(w->LastRow, -1);

  list.selected.assign(10, true);
  w->close();
  EXPECT_TRUE(list.selectedRows().empty());
  EXPECT_EQ(list.oneStepClears, 3);

  // The next opening starts afresh.
  ToolsTesting::flushDeletes();
  w = openWindow();
  EXPECT_EQ(w->TF_FindText->text(), "");
  EXPECT_EQ(w->LastRow, -1);
}

TEST_F(FindTest, ReturnOrEnterInTheFieldPressesFindNext) {
  list.rows[4][5] = "K2BB";
  ToolsFindWindow* w = openWindow();
  QTest::keyClick(w->TF_FindText, Qt::Key_Return);
  EXPECT_EQ(Testing::desktop().messages(), QStringList({"No Search Text Entered"}));
  EXPECT_EQ(w->focusWidget(), w->PB_FindNext);
  w->TF_FindText->setText("k2");
  QTest::keyClick(w->TF_FindText, Qt::Key_Enter);
  EXPECT_EQ(list.selectedRows(), std::vector<int>({4}));
  EXPECT_EQ(w->TF_FindText->text(), "k2");  // the key was not typed into the field
}

TEST_F(FindTest, AClickFromElsewhereSelectsTheTextAndASecondClickPlacesTheCaret) {
  ToolsFindWindow* w = openWindow();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  w->TF_FindText->setText("K2BB");
  w->CB_Array(0)->setFocus();
  ASSERT_FALSE(w->TF_FindText->hasFocus());
  QTest::mouseClick(w->TF_FindText, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(w->TF_FindText->hasFocus());
  EXPECT_EQ(w->TF_FindText->selectedText(), "K2BB");
  // Away from the first click, so the two are no double-click.
  QTest::mouseClick(w->TF_FindText, Qt::LeftButton, {}, QPoint(60, 5));
  EXPECT_EQ(w->TF_FindText->selectedText(), "");
}

TEST_F(FindTest, TheCommandBringsAnOpenWindowBackAsItWas) {
  list.rows[4][5] = "K2BB";
  ToolsFindWindow* w = openWindow();
  QTest::keyClicks(w->TF_FindText, "K2BB");
  w->CB_Array(7)->setChecked(true);
  EXPECT_EQ(press(w, "N"), QStringList({"4"}));
  ToolsFindWindow::showWindow();
  EXPECT_EQ(ToolsFindWindow::ifOpen(), w);
  EXPECT_EQ(w->TF_FindText->text(), "K2BB");
  EXPECT_TRUE(w->CB_Array(7)->isChecked());
  EXPECT_EQ(w->focusWidget(), w->TF_FindText);
  EXPECT_EQ(press(w, "N"), QStringList({"Text Not Found"}));
}

// On the main window's own list: a text only in a hidden column is found, and the hit is the one
// selected row, the current row, and in view.
TEST_F(CommandsTest, SearchFindsTextInAHiddenColumnOfTheMainList) {
  w->setListColumnWidth(12, 0);  // the member-number column hidden
  QTableView* view = w->Main_ListBox_LogBook;
  view->selectAll();
  ToolsFindWindow::showWindow();
  ToolsFindWindow* find = ToolsFindWindow::ifOpen();
  ASSERT_TRUE(find);
  EXPECT_FALSE(view->selectionModel()->hasSelection());
  const int row = CommandsTesting::column(w, 5).indexOf("W1AW");
  ASSERT_GE(row, 0);
  view->selectRow(1 - row);
  QTest::keyClicks(find->TF_FindText, "1234");
  QTest::mouseClick(find->PB_FindNext, Qt::LeftButton);
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
  const QModelIndexList selected = view->selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected[0].row(), row);
  EXPECT_EQ(view->currentIndex().row(), row);
  EXPECT_FALSE(view->isColumnHidden(view->currentIndex().column()));
  find->close();
  EXPECT_FALSE(view->selectionModel()->hasSelection());
}
