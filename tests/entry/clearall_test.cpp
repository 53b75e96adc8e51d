// Clear All throws the contact away and keeps what carries over; Run switches the roles of the two
// report fields.

#include "entry_fixture.h"

namespace {

// Fills the entry window with good and bad values, presses Clear All or Run, and compares texts,
// colours, focus and the log with what should remain. Background colour is how a field shows its
// verdict, so the tests first make a field red or give it bad text, then read the colour again
// after the button has run its own check.
class ClearAll : public EntryTest {
 protected:
  static bool isWhite(const QLineEdit* f) {
    return f->palette().color(QPalette::Base) == Globals::FieldGoodColour;
  }
};

}  // namespace

TEST_F(ClearAll, TheOtherStationsDataGoesAndDateTimeFrequencyAndBandStay) {
  typeFrequency();
  type("w1aw");
  press(Qt::Key_Tab);  // the start time freezes
  // One click leaves the starting role, so the caption check at the end can tell a kept role from
  // one reset by Clear All.
  click(e->LogEntry_PushButton_Run);
  e->LogEntry_CheckBox_TimeEndWhenLogged->setChecked(true);
  // Without a row and a visible header here, the checks for an empty list and a hidden header
  // further down would pass even if Clear All left the list alone.
  ASSERT_EQ(e->LogEntry_ListBox->model()->rowCount(), 1);  // the earlier W1AW contact
  ASSERT_FALSE(e->LogEntry_ListBox->horizontalHeader()->isHidden());
  struct Field { QLineEdit* field; const char* text; };
  const Field filled[] = {
      {e->LogEntry_TextField_ZORVA, "1234"}, {e->LogEntry_TextField_Name, "Hiram"},
      {e->LogEntry_TextField_City, "Newington"}, {e->LogEntry_TextField_State, "CT"},
      {e->LogEntry_TextField_Country, "United States"}, {e->LogEntry_TextField_RST_1, "599"},
      {e->LogEntry_TextField_RST_2, "579"}, {e->LogEntry_TextField_TX_Pwr, "lots"},
      {e->LogEntry_TextField_RX_Pwr, "5"}, {e->LogEntry_TextField_GridSquare, "FN31"},
      {e->LogEntry_TextField_Comment, "hi"}, {e->LogEntry_TextField_QSYFreq, "7.03"},
      {e->LogEntry_TextField_Time_Off, "bad"},
  };
  // setText emits no textEdited or editingFinished, so the bad values are not judged as typed
  // input; the click and Tab through Name bring on the check.
  for (const Field& f : filled) f.field->setText(f.text);
  click(e->LogEntry_TextField_Name);
  press(Qt::Key_Tab);  // a check paints the bad power and end time
  ASSERT_TRUE(isRed(e->LogEntry_TextField_TX_Pwr));
  // The fake clock moves from 12:00:00 to 12:00:20. Without the step, a time still frozen and one
  // freshly written would read the same.
  Testing::clock().now = Testing::clock().now.addSecs(20);

  click(e->LogEntry_PushButton_Clear_All);

  for (const Field& f : filled) EXPECT_EQ(f.field->text(), "") << f.field->objectName().toStdString();
  EXPECT_EQ(e->LogEntry_TextField_Call->text(), "");
  // The clock writes the time at once, the start time no longer frozen.
  EXPECT_FALSE(e->QSO_Start_Time_Set);
  EXPECT_EQ(e->LogEntry_TextField_Time->text(), "12:00:20Z");
  EXPECT_EQ(e->LogEntry_TextField_Freq->text(), "7.040000");
  EXPECT_EQ(e->LogEntry_TextField_Band->text(), "40M");
  EXPECT_FALSE(e->LogEntry_TextField_Band->isEnabled());
  // The empty call is the one failing field.
  EXPECT_TRUE(isRed(e->LogEntry_TextField_Call));
  // Call is left out because it is red. TX_Pwr held "lots" and Time_Off "bad", so white here means
  // they were repainted after being emptied.
  for (QLineEdit* f : {e->LogEntry_TextField_Date, e->LogEntry_TextField_Time,
                       e->LogEntry_TextField_Freq, e->LogEntry_TextField_Band,
                       e->LogEntry_TextField_Name, e->LogEntry_TextField_RST_1,
                       e->LogEntry_TextField_RST_2, e->LogEntry_TextField_TX_Pwr,
                       e->LogEntry_TextField_RX_Pwr, e->LogEntry_TextField_GridSquare,
                       e->LogEntry_TextField_Time_Off})
    EXPECT_TRUE(isWhite(f)) << f->objectName().toStdString();
  EXPECT_FALSE(e->LogEntry_PushButton_Log_It->isEnabled());
  EXPECT_FALSE(e->logItIsDefault());
  EXPECT_EQ(e->LogEntry_ListBox->model()->rowCount(), 0);
  EXPECT_TRUE(e->LogEntry_ListBox->horizontalHeader()->isHidden());
  EXPECT_FALSE(e->LogEntry_PushButton_QSO_Notes->font().bold());
  EXPECT_EQ(focused(), e->LogEntry_TextField_Call);
  // The role, the options and the log stay.
  EXPECT_EQ(e->LogEntry_PushButton_Run->text(), "S&&P");
  EXPECT_TRUE(e->LogEntry_CheckBox_TimeEndWhenLogged->isChecked());
  // The same two contacts as before: Clear All neither stores the abandoned contact nor removes an
  // earlier one.
  EXPECT_EQ(stored().size(), 2);
  EXPECT_TRUE(Testing::desktop().messages().isEmpty());
}

TEST_F(ClearAll, DateAndTimeTypedByHandStay) {
  // Switched off before the texts are set, since the running clock would write its own time over
  // "bad".
  click(e->LogEntry_CheckBox_TimeAuto);  // typed by hand
  e->LogEntry_TextField_Date->setText("12/1/2026");
  e->LogEntry_TextField_Time->setText("bad");
  click(e->LogEntry_PushButton_Clear_All);
  EXPECT_EQ(e->LogEntry_TextField_Date->text(), "12/1/2026");
  EXPECT_EQ(e->LogEntry_TextField_Time->text(), "bad");
  EXPECT_TRUE(isRed(e->LogEntry_TextField_Time));  // repainted by the closing check
}

TEST_F(ClearAll, RunSwitchesCaptionsLabelsAndHelpTagsButNotTheReports) {
  click(e->LogEntry_TextField_RST_1);
  type("559");
  struct Role { const char* caption; const char* label1; const char* label2; const char* help1; const char* help2; };
  // The order matters: the window starts in Run, so the first click gives S&P and the second
  // returns to Run. Qt draws "&&" as one "&"; a single one would mark the P as a shortcut key.
  const Role roles[] = {{"S&&P", "RST Rx:", "RST Tx:", "RST Rcvd", "RST Sent"},
                        {"Run", "RST Tx:", "RST Rx:", "RST Sent", "RST Rcvd"}};
  for (const Role& r : roles) {
    click(e->LogEntry_PushButton_Run);
    EXPECT_EQ(e->LogEntry_PushButton_Run->text(), r.caption);
    EXPECT_EQ(e->LogEntry_Label_RST_1->text(), r.label1);
    EXPECT_EQ(e->LogEntry_Label_RST_2->text(), r.label2);
    EXPECT_EQ(e->LogEntry_TextField_RST_1->toolTip(), r.help1);
    EXPECT_EQ(e->LogEntry_TextField_RST_2->toolTip(), r.help2);
    // The value stays in the first field while its label goes from "RST Rx:" to "RST Tx:", so 559
    // changes from the received report to the sent one.
    EXPECT_EQ(e->LogEntry_TextField_RST_1->text(), "559");
    EXPECT_EQ(focused(), e->LogEntry_TextField_RST_1);  // the cursor stays in the field
  }
  // The button shows "S&P" in S&P.
  click(e->LogEntry_PushButton_Run);
  EXPECT_TRUE(e->LogEntry_PushButton_Run->text().contains("&&"));
}
