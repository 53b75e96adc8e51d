// The SPC details window: its grid of code boxes, what a score update marks and lists, and the
// main window's "SPC Count:" label that opens and fills it.

#include <QLabel>
#include <QListWidget>
#include <QTest>

#include "app/commands_fixture.h"
#include "score/score.h"
#include "tools/spcdetails.h"
#include "tools/toolsregistration.h"
#include "tools_fixture.h"

namespace {

// Fixture for the window opened on its own. Its helpers turn the check boxes and the list into
// string lists in display order, so one comparison covers content, order and count.
class SpcDetailsTest : public ToolsTest {
 protected:
  // The window is closed before the base tear-down because that is what delivers the deferred
  // deletes; the other way round, the closed window would linger into the next test.
  void TearDown() override {
    SPCDetails::closeWindow();
    ToolsTest::TearDown();
  }

  static QStringList checkedCodes(const std::vector<QCheckBox*>& boxes) {
    QStringList out;
    for (QCheckBox* b : boxes) {
      // The helper also checks that a box is enabled exactly when it is checked. A mismatch fails
      // the calling test but the loop goes on, so every mismatched box is reported by its caption.
      EXPECT_EQ(b->isChecked(), b->isEnabled()) << b->text().toStdString();
      if (b->isChecked()) out << b->text();
    }
    return out;
  }
  static QStringList listed(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
};

}  // namespace

TEST_F(SpcDetailsTest, TheCodeBoxesStandOnTheirGridCaptionedAndGreyed) {
  SPCDetails::showWindow();
  SPCDetails* w = SPCDetails::ifOpen();
  ASSERT_TRUE(w);
  EXPECT_TRUE(Globals::G_SPCDetails_Window_Open);
  EXPECT_EQ(w->windowTitle(), " SPC Details");
  ASSERT_EQ(w->CB_US.size(), 54u);
  ASSERT_EQ(w->CB_Can.size(), 13u);
  for (size_t i = 0; i < w->CB_US.size(); ++i) {
    EXPECT_EQ(w->CB_US[i]->text(), Globals::G_US_SPCs.at(qsizetype(i)));
    EXPECT_FALSE(w->CB_US[i]->isEnabled());
  }
  auto at = [w](QWidget* b) { return b->mapTo(w, QPoint(0, 0)); };
  // Ten boxes fill a row, 50 pixels apart across and 25 down. Index 53 is row 5, column 3: 30 + 3
  // * 50 = 180 and 35 + 5 * 25 = 160.
  EXPECT_EQ(at(w->CB_US[0]), QPoint(30, 35));
  EXPECT_EQ(at(w->CB_US[9]), QPoint(480, 35));
  EXPECT_EQ(at(w->CB_US[10]), QPoint(30, 60));
  EXPECT_EQ(at(w->CB_US[53]), QPoint(180, 160));
  EXPECT_EQ(at(w->CB_Can[12]), QPoint(130, 244));
  EXPECT_EQ(w->CB_Can[12]->text(), Globals::G_Can_SPCs.at(12));
  EXPECT_EQ(at(w->DX_Listbox), QPoint(31, 305));

  // The list grows with the window's height; the width stays.
  const int listHeight = w->DX_Listbox->height();
  w->resize(700, 500);
  EXPECT_EQ(w->width(), 555);
  // listHeight was measured at the design height of 371, so a window 500 high gives the list 129
  // more pixels.
  EXPECT_EQ(w->DX_Listbox->height(), listHeight + w->height() - 371);
  EXPECT_EQ(at(w->DX_Listbox), QPoint(31, 305));
}

TEST_F(SpcDetailsTest, AnUpdateChecksWorkedCodesAndListsEveryOtherValueAsStored) {
  SPCDetails::showWindow();
  SPCDetails* w = SPCDetails::ifOpen();
  ASSERT_TRUE(w);
  // These marks must be gone after the next call, which shows that an update replaces the previous
  // one instead of adding to it.
  w->Update_SPC_Stats({"CT", "WA", "XX"});
  // "ny" and "NY" meet in one box because codes match without regard to case, while "Germany" and
  // "germany" stay two rows. The empty and the null string each give an empty row.
  w->Update_SPC_Stats(
      {"ny", "NY", "ON", "Germany", "germany", "UNK", QStringLiteral(""), QString()});
  EXPECT_EQ(checkedCodes(w->CB_US), QStringList({"NY"}));
  EXPECT_EQ(checkedCodes(w->CB_Can), QStringList({"ON"}));
  EXPECT_EQ(listed(w->DX_Listbox), QStringList({"Germany", "germany", "UNK", "", ""}));
  EXPECT_TRUE(w->DX_Listbox->selectedItems().isEmpty());

  w->Update_SPC_Stats({});
  EXPECT_TRUE(checkedCodes(w->CB_US).isEmpty());
  EXPECT_TRUE(checkedCodes(w->CB_Can).isEmpty());
  EXPECT_EQ(w->DX_Listbox->count(), 0);
}

TEST_F(SpcDetailsTest, ClosingStoresTheRestoredPlacementAndTheNextOpeningTakesItBack) {
  SPCDetails::showWindow();
  SPCDetails* w = SPCDetails::ifOpen();
  w->setGeometry(40, 50, 555, 420);
  // Minimizing first makes the close store the normal geometry, not that of the minimized window.
  w->showMinimized();
  w->close();
  ToolsTesting::flushDeletes();
  EXPECT_FALSE(Globals::G_SPCDetails_Window_Open);
  // TLHW holds top, left, height, width, whereas setGeometry takes x, y, width, height, so 40, 50,
  // 555, 420 is stored as 50, 40, 420, 555.
  EXPECT_EQ(Globals::G_SPCDetails_TLHW, (Globals::TLHW{50, 40, 420, 555}));

  SPCDetails::showWindow();
  w = SPCDetails::ifOpen();
  EXPECT_EQ(w->geometry(), QRect(40, 50, 555, 420));
  w->close();
  ToolsTesting::flushDeletes();

  // Not remembered: the design size.
  Globals::G_RememberWindowPositions = false;
  // The stored height of 420 is still there, so getting 371 shows that the setting makes the
  // opening ignore it.
  SPCDetails::showWindow();
  EXPECT_EQ(SPCDetails::ifOpen()->size(), QSize(555, 371));
}

// The main window's label opens the window and the score fills it; the main window's close
// closes it and its placement reaches the settings file.
TEST_F(CommandsTest, TheSpcCountLabelOpensTheDetailsFilledFromTheLog) {
  // Without the window registered the label sets no flag that nothing would clear.
  QTest::mouseClick(w->Label6, Qt::LeftButton);
  EXPECT_FALSE(Globals::G_SPCDetails_Window_Open);

  Tools::RegisterToolWindows();
  QTest::mouseClick(w->Label6, Qt::LeftButton);
  SPCDetails* spc = SPCDetails::ifOpen();
  ASSERT_TRUE(spc);
  EXPECT_TRUE(Globals::G_SPCDetails_Window_Open);
  QStringList checked;
  for (QCheckBox* b : spc->CB_US)
    if (b->isChecked()) checked << b->text();
  // The order is that of the boxes, not of the log.
  EXPECT_EQ(checked, QStringList({"CT", "NY"}));
  EXPECT_EQ(spc->DX_Listbox->count(), 0);

  window->close();
  ToolsTesting::flushDeletes();
  EXPECT_FALSE(SPCDetails::ifOpen());
  EXPECT_FALSE(Globals::G_SPCDetails_Window_Open);
  EXPECT_TRUE(CommandsTesting::readFile(folder + "/ZORVA Tallyrun.ini").contains("SPCDetails Window: "));
  EXPECT_GT(Globals::G_SPCDetails_TLHW[2], 0);
}

TEST_F(CommandsTest, AWindowOpenedAgainAtOnceKeepsTheScoreWhenTheClosedOneGoes) {
  Tools::RegisterToolWindows();
  QTest::mouseClick(w->Label6, Qt::LeftButton);
  // A QPointer turns null when its object is destroyed, which lets the test prove below that the
  // old window has really gone.
  QPointer<SPCDetails> old = SPCDetails::ifOpen();
  ASSERT_TRUE(old);
  old->close();
  // Opened again before the closed window has been deleted.
  QTest::mouseClick(w->Label6, Qt::LeftButton);
  SPCDetails* spc = SPCDetails::ifOpen();
  ASSERT_TRUE(spc);
  ASSERT_NE(spc, old.data());
  // The old window is destroyed while the new one is open; its end must not detach the new one
  // from score updates.
  ToolsTesting::flushDeletes();
  ASSERT_FALSE(old);

  // Emptying the boxes first means that CT and NY can only come from the score update that
  // follows, not from the filling done at opening.
  spc->Update_SPC_Stats({});
  Globals::UpdateSprintStats();
  QStringList checked;
  for (QCheckBox* b : spc->CB_US)
    if (b->isChecked()) checked << b->text();
  EXPECT_EQ(checked, QStringList({"CT", "NY"}));
}
