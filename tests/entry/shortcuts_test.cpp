// The Shortcuts menu's keys and Return outside the fields.

#include <QSignalSpy>

#include "entry_fixture.h"

namespace {

class Shortcuts : public EntryTest {
 protected:
  void fillContact() {
    typeFrequency();
    type("w1aw");
    press(Qt::Key_Tab);
    type("1234");
    press(Qt::Key_Tab);
    type("599");
  }
};

}  // namespace

TEST_F(Shortcuts, EscapeAltCAndAltWClearTheForm) {
  struct Case { Qt::Key key; Qt::KeyboardModifiers mods; };
  const Case cases[] = {{Qt::Key_Escape, Qt::NoModifier}, {Qt::Key_C, Qt::AltModifier},
                        {Qt::Key_W, Qt::AltModifier}};
  for (const Case& c : cases) {
    SCOPED_TRACE(QKeySequence(c.key | c.mods).toString().toStdString());
    fillContact();
    ASSERT_EQ(focused(), e->LogEntry_TextField_RST_1);
    press(c.key, c.mods);
    EXPECT_EQ(e->LogEntry_TextField_Call->text(), "");
    EXPECT_EQ(e->LogEntry_TextField_ZORVA->text(), "");
    EXPECT_EQ(e->LogEntry_TextField_RST_1->text(), "");
    EXPECT_FALSE(e->QSO_Start_Time_Set);
    EXPECT_EQ(focused(), e->LogEntry_TextField_Call);
    EXPECT_EQ(stored().size(), 2);
  }
}

TEST_F(Shortcuts, AltMAltNAndAltZPressTheirButtons) {
  QSignalSpy checkCall(e->LogEntry_PushButton_Check_Call, &QPushButton::clicked);
  QSignalSpy checkNumber(e->LogEntry_PushButton_Check_ZORVA, &QPushButton::clicked);
  QSignalSpy qrz(e->LogEntry_PushButton_QRZ, &QPushButton::clicked);
  click(e->LogEntry_TextField_Name);
  press(Qt::Key_M, Qt::AltModifier);
  press(Qt::Key_N, Qt::AltModifier);
  press(Qt::Key_Z, Qt::AltModifier);
  press(Qt::Key_Z, Qt::AltModifier);
  EXPECT_EQ(checkCall.count(), 1);
  EXPECT_EQ(checkNumber.count(), 1);
  EXPECT_EQ(qrz.count(), 2);
  // The keys type nothing into the field.
  EXPECT_EQ(e->LogEntry_TextField_Name->text(), "");
}

TEST_F(Shortcuts, AltFKeepsTheFocusedFieldAndMovesToTheQsyField) {
  // With the radio closed the QSY field is disabled: the field is kept all the same.
  click(e->LogEntry_TextField_Name);
  press(Qt::Key_F, Qt::AltModifier);
  EXPECT_EQ(e->LastFocus, e->LogEntry_TextField_Name);
  EXPECT_EQ(focused(), e->LogEntry_TextField_Name);

  closeEntry();
  Globals::G_Radio_PortOpen = true;
  e = openEntry();
  ASSERT_TRUE(e);
  click(e->LogEntry_TextField_City);
  press(Qt::Key_F, Qt::AltModifier);
  EXPECT_EQ(e->LastFocus, e->LogEntry_TextField_City);
  EXPECT_EQ(focused(), e->LogEntry_TextField_QSYFreq);
  Globals::G_Radio_PortOpen = false;
}

TEST_F(Shortcuts, ReturnOutsideTheFieldsPressesAFocusedButtonOrTheDefaultLogIt) {
  fillContact();
  ASSERT_TRUE(e->logItIsDefault());
  // On the list, which takes no key of its own: "Log It" is the default button.
  click(e->LogEntry_ListBox);
  ASSERT_EQ(focused(), e->LogEntry_ListBox);
  press(Qt::Key_Return);
  ASSERT_EQ(stored().size(), 3);

  // Without Auto Log there is no default button: Return on the list does nothing, on the
  // focused "Log It" it presses it.
  click(e->LogEntry_CheckBox_AutoLog);
  typeFrequency();
  type("k2bb");
  press(Qt::Key_Tab);
  ASSERT_FALSE(e->logItIsDefault());
  click(e->LogEntry_ListBox);
  press(Qt::Key_Return);
  EXPECT_EQ(stored().size(), 3);
  e->LogEntry_PushButton_Log_It->setFocus();
  settle();
  press(Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(stored().size(), 4);
}
